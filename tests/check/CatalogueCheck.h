#pragma once
#include <gtest/gtest.h>

#include <string>

#include "check/CheckResult.h"
#include "check/KestaMessenger.h"

namespace kesta::test {

// Fails the running test for every row written through the catalogue whose code the catalogue
// lacks: the window would show "Fehlertext zu ... nicht gefunden" there. School forms without a
// catalogue write their own texts and pass.
inline void ExpectCatalogued(const CheckResult& ergebnis, const std::string& schulform,
                             const TKestaMessenger& katalog) {
  if (schulform != "GY" && schulform != "GE" && schulform != "WB") return;
  for (const CheckMessage& m : ergebnis.Messages)
    if (!m.Direkt && !katalog.Contains(m.Code))
      ADD_FAILURE() << "the " << schulform << " catalogue lacks " << m.Code << " (\"" << m.Text << "\")";
}

}  // namespace kesta::test
