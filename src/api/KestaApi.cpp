/*
 * Implements the C functions over Session: each one runs its call inside answer, which turns the
 * returned JSON, or any exception, into a malloc'd JSON text that the caller frees with
 * kesta_free. KestaSession pairs a session with the file name used in failure texts of the file.
 * parse turns the request texts into objects, and giveBytes copies file bytes out to the caller.
 */
#include "api/KestaApi.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "api/ApiSession.h"
#include "storage/FailureText.h"

struct KestaSession {
  kesta::api::Session session;
  // Set by the two open functions before the open runs, so a failure while opening already names
  // the file.
  std::string fileName;  // for the error texts of the file
};

namespace {

using nlohmann::json;

char* copyText(const std::string& text) {
  // malloc matches the std::free in kesta_free; the terminator is copied too. On out of memory
  // this is null, the only null answer.
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

char* errorText(const std::string& sentence) { return copyText(json{{"error", sentence}}.dump()); }

json parse(const char* request) {
  // A null pointer, an empty text and the literal JSON null all give an empty object, so a
  // function with no required fields accepts no request.
  if (!request || !*request) return json::object();
  // Parsing without exceptions marks bad text as discarded; that and any non-object value such as
  // an array are refused.
  json j = json::parse(request, nullptr, false);
  if (j.is_null()) return json::object();
  if (j.is_discarded() || !j.is_object()) throw kesta::api::ApiError("Die Anfrage ist kein gültiges JSON-Objekt.");
  return j;
}

// Every call answers a JSON object: the session's, or an error object with a German sentence.
template <typename Call>
char* answer(KestaSession* s, Call&& call) {
  // A null session answers an error object instead of being dereferenced.
  if (!s) return errorText("Es gibt keine Sitzung: Bitte zuerst kesta_session_new aufrufen.");
  try {
    return copyText(call(s->session).dump());
  } catch (const kesta::api::ApiError& e) {
    return errorText(e.what());
  } catch (const json::exception& e) {
    return copyText(json{{"error", "Die Anfrage enthält eine Angabe falschen Typs."}, {"detail", e.what()}}.dump());
  } catch (const std::bad_alloc&) {
    return errorText("Der Speicher reicht nicht aus.");
  } catch (const std::exception& e) {
    return errorText(kesta::FailureText(e, s->fileName, s->session.env()));
  }
}

void giveBytes(const std::string& data, unsigned char** bytes, size_t* size) {
  // At least one byte is allocated, so an empty file still yields a non-null block; bad_alloc goes
  // to answer's handler, and the out-parameters are set only after the copy.
  unsigned char* out = static_cast<unsigned char*>(std::malloc(data.size() ? data.size() : 1));
  if (!out) throw std::bad_alloc();
  std::memcpy(out, data.data(), data.size());
  *bytes = out;
  *size = data.size();
}

}  // namespace

extern "C" {

// nothrow new: null when memory runs out, instead of an exception crossing the C boundary.
KestaSession* kesta_session_new(void) { return new (std::nothrow) KestaSession; }

// Deleting runs the Session destructor, which closes the file.
void kesta_session_free(KestaSession* session) { delete session; }

void kesta_free(void* block) { std::free(block); }

char* kesta_open_bytes(KestaSession* session, const unsigned char* bytes, size_t size, const char* request) {
  return answer(session, [&](kesta::api::Session& s) {
    const json r = parse(request);
    session->fileName = r.value("name", std::string());
    // Null bytes with size 0 give an empty file; only null with a non-zero size is refused.
    if (!bytes && size) throw kesta::api::ApiError("Es wurden keine Dateidaten übergeben.");
    return s.OpenBytes(std::string(reinterpret_cast<const char*>(bytes), size), r);
  });
}

char* kesta_open_path(KestaSession* session, const char* path, const char* request) {
  return answer(session, [&](kesta::api::Session& s) {
    if (!path || !*path) throw kesta::api::ApiError("Es wurde kein Dateiname übergeben.");
    session->fileName = path;
    return s.OpenPath(path, parse(request));
  });
}

char* kesta_choose_student(KestaSession* session, const char* request) {
  return answer(session, [&](kesta::api::Session& s) { return s.ChooseStudent(parse(request)); });
}

char* kesta_grid(KestaSession* session) {
  return answer(session, [](kesta::api::Session& s) { return s.Grid(); });
}

char* kesta_state(KestaSession* session) {
  return answer(session, [](kesta::api::Session& s) { return s.State(); });
}

char* kesta_act(KestaSession* session, const char* request) {
  return answer(session, [&](kesta::api::Session& s) { return s.Act(parse(request)); });
}

char* kesta_suggest(KestaSession* session, const char* request, KestaProgress progress, void* user,
                    const volatile int* cancel) {
  return answer(session, [&](kesta::api::Session& s) {
    kesta::SearchSettings settings;
    bool stop = false;
    // The search stops when progress has once returned non-zero (stop stays set) or when the
    // caller's flag is non-zero; a null cancel pointer is never read.
    settings.cancelled = [&stop, cancel] { return stop || (cancel && *cancel); };
    if (progress) settings.progress = [&stop, progress, user](double share) { stop = stop || progress(share, user); };
    return s.Suggest(parse(request), settings);
  });
}

char* kesta_suggestion_accept(KestaSession* session) {
  return answer(session, [](kesta::api::Session& s) { return s.AcceptSuggestion(); });
}

char* kesta_suggestion_discard(KestaSession* session) {
  return answer(session, [](kesta::api::Session& s) { return s.DiscardSuggestion(); });
}

char* kesta_abitur(KestaSession* session) {
  return answer(session, [](kesta::api::Session& s) { return s.Abitur(); });
}

char* kesta_abitur_edit(KestaSession* session, const char* request) {
  return answer(session, [&](kesta::api::Session& s) { return s.AbiturEdit(parse(request)); });
}

char* kesta_choice_form(KestaSession* session, const char* request) {
  return answer(session, [&](kesta::api::Session& s) { return s.ChoiceFormData(parse(request)); });
}

char* kesta_save(KestaSession* session, unsigned char** bytes, size_t* size) {
  return answer(session, [&](kesta::api::Session& s) {
    // The out-parameters are cleared before Save, so after any error the caller sees null and 0.
    if (!bytes || !size) throw kesta::api::ApiError("Es fehlt der Platz für die Dateidaten.");
    *bytes = nullptr;
    *size = 0;
    std::string data;
    json out = s.Save(data);
    giveBytes(data, bytes, size);
    return out;
  });
}

char* kesta_pack(KestaSession* session, const char* request, unsigned char** bytes, size_t* size) {
  return answer(session, [&](kesta::api::Session& s) {
    // As in kesta_save, the out-parameters stay null and 0 unless packing succeeds.
    if (!bytes || !size) throw kesta::api::ApiError("Es fehlt der Platz für die Dateidaten.");
    *bytes = nullptr;
    *size = 0;
    std::string data;
    json out = s.Pack(parse(request), data);
    giveBytes(data, bytes, size);
    return out;
  });
}

}  // extern "C"
