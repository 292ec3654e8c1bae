/* The core's C API for front ends that are not Qt (the web app). Requests and answers are JSON
 * texts in UTF-8; docs/API.md describes each shape. Every function that returns char* returns a
 * JSON object the caller owns and frees with kesta_free; an error is {"error": "<German
 * sentence>", ...} and never a null pointer (except when memory runs out). One session belongs to
 * one thread at a time; sessions do not share state. */
#ifndef KESTA_API_H
#define KESTA_API_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KestaSession KestaSession;

/* Told now and then how far a search is (0..1); a non-zero return ends the search with the best
 * plan found so far. */
typedef int (*KestaProgress)(double share, void* user);

/* A new session without a file; free it with kesta_session_free. */
KestaSession* kesta_session_new(void);
/* Closes the file and removes the session's temporary files. */
void kesta_session_free(KestaSession* session);
/* Frees a text or byte block the API returned. */
void kesta_free(void* block);

/* Opens a planning file (or a send-back package) given as bytes; request: {"name": file name,
 * "student": id?, "answers": [...]?}. A file of several students answers
 * {"needsStudent": true, "students": [...]} until kesta_choose_student picks one. */
char* kesta_open_bytes(KestaSession* session, const unsigned char* bytes, size_t size, const char* request);
/* The same for a file on disk, which is then worked on in place. */
char* kesta_open_path(KestaSession* session, const char* path, const char* request);
/* The student's own name in a class file: {"id": id, "answers": [...]}; reduces the file to
 * that student (the question "Sind Sie wirklich …" is answered "yes" unless answers say
 * otherwise) and loads the student. */
char* kesta_choose_student(KestaSession* session, const char* request);

/* The course-plan grid as data. */
char* kesta_grid(KestaSession* session);
/* Lists, counts, hours, footer colours, undo and redo labels and the buttons' states. */
char* kesta_state(KestaSession* session);
/* One user action of the window: {"action": "click"|"delete"|"pick"|"remove"|"copy"|"reset"|
 * "scope"|"filter"|"select"|"undo"|"redo", ...}. Answers the outcome with the new state and grid. */
char* kesta_act(KestaSession* session, const char* request);

/* The Vorschlag search: {"seconds": 2}. cancel (may be null) is read between tries: non-zero
 * stops; progress (may be null) is called with user. The proposal is shown in the grid until
 * kesta_suggestion_accept or kesta_suggestion_discard. */
char* kesta_suggest(KestaSession* session, const char* request, KestaProgress progress, void* user,
                    const volatile int* cancel);
char* kesta_suggestion_accept(KestaSession* session);
char* kesta_suggestion_discard(KestaSession* session);

/* The Abitur page, and one edit of it: {"edit": "set"|"submit"|"revert"|"unlock", ...}. */
char* kesta_abitur(KestaSession* session);
char* kesta_abitur_edit(KestaSession* session, const char* request);

/* What the printed choice form shows: {"chosenOnly": false}. */
char* kesta_choice_form(KestaSession* session, const char* request);

/* The planning file's bytes as they are now; *bytes is freed with kesta_free. */
char* kesta_save(KestaSession* session, unsigned char** bytes, size_t* size);
/* Send-back: the file packed as the password-protected package ({"pack": true}) with the prepared
 * mail's recipient, subject and text. The session's file is closed afterwards, as the desktop
 * program ends after sending. *bytes is freed with kesta_free. */
char* kesta_pack(KestaSession* session, const char* request, unsigned char** bytes, size_t* size);

#ifdef __cplusplus
}
#endif

#endif
