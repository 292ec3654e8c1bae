#pragma once
// The names Kesta gives the files it creates, made safe for every file system a school uses.
#include <cstddef>
#include <string>

namespace kesta {

// Replaces \ / : * ? " < > | by "_".
std::string SanitiseFileName(const std::string& text);

// The name a student's own file gets: "<Name>_<Vorname>_<Klasse>.kst", sanitised, cut on a
// character boundary to at most maxBytes bytes (0: never cut; 255 is what common file systems
// take). A counter above 1 ends the name as "_<counter>.kst", to tell apart names cut alike.
std::string StudentFileName(const std::string& name, const std::string& firstName, const std::string& className,
                            size_t maxBytes = 255, int counter = 0);

}  // namespace kesta
