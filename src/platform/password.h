#pragma once

// The edit password is kept only as a salted one-way digest (Argon2id) of its
// text folded to one letter case, so that the comparison ignores case. An empty
// password means "no password" and is kept as the empty text.

#include <QString>

namespace password {

// The stored form of a typed password: "" for "", else a fresh "$argon2id$..."
// digest (a new salt each time, so two digests of one password differ).
// Throws std::runtime_error only when the digest cannot be made (out of memory).
QString digest(const QString& typed);

// Whether a typed text opens a password kept in stored form. An empty stored
// form is opened only by an empty text; a stored text that is not a digest
// opens nothing.
bool matches(const QString& typed, const QString& stored);

// True for the stored digest form ("$argon2id$v=..."), false for anything
// else, such as a clear-text password kept by an older store.
bool is_digest(const QString& text);

// True for a text that begins as every digest begins ("$argon2"), or that is
// cut within those letters: no clear password is taken to look so.
bool looks_like_digest(const QString& text);

// True for a stored value that looks like a digest but is not one that can be
// checked: cut short, damaged, or dearer to check than the program's own.
bool damaged_digest(const QString& value);

// A value read from the settings store, in stored form: "" and digests are
// kept; any other text is a clear password of an older store and is replaced
// by its digest. A digest whose costs (memory, passes, lanes) are higher than
// those of the digests made here, or a text that looks like a digest but does
// not read as a whole one (damaged_digest), reads as "", no password;
// matches() never checks against one.
QString from_store(const QString& value);

}  // namespace password
