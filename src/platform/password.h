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

// True for a text that bears a digest's own marks: it begins as every digest
// begins ("$argon2") or is cut within those letters, or it holds, anywhere, a
// digest's parameters ("$v=19$m=65536,t=2,p=1") or its salt and hash as the
// program writes them ("$" 22 base64 letters "$" 43 more). A digest with one
// of them damaged still bears the others.
bool looks_like_digest(const QString& text);

// True for a stored value that no one could have typed as a password in the
// program's one-line answer boxes: it holds a line break or another control
// character, or is longer than such a box holds.
bool untypable(const QString& value);

// True for a stored value that is not a digest that can be checked, yet is
// no clear password either: it looks like a digest (cut short, damaged, or
// dearer to check than the program's own), or could not have been typed.
bool damaged_digest(const QString& value);

// A value read from the settings store, in stored form: "" and digests are
// kept; a text that could have been typed as a password is a clear password
// of an older store and is replaced by its digest. A damaged digest
// (damaged_digest) reads as "", no password; matches() never checks against
// one.
QString from_store(const QString& value);

}  // namespace password
