#pragma once
// Passwords of system users: stored only as a salted PBKDF2-HMAC-SHA-256 hash in one
// self-describing text, "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in
// base64), and checked in constant time. A stored value without that form was written
// before passwords were hashed: it is compared as plain text and the caller replaces it
// with its hash after the first successful login.
#include <string>

namespace acesso {

// A fresh salt at every call, so the same password never gives the same text.
std::string HashSenha(const std::string& senha);

// True when `stored` has the hash form (anything else is a legacy plain value).
bool IsSenhaHash(const std::string& stored);

struct ResultadoSenha {
  bool confere = false;       // the typed password verifies against the stored value
  bool precisaRehash = false;  // it did, and the stored value should be replaced by a hash
};

// Checks a typed password against a stored `Senha`. A malformed hash text never
// verifies.
ResultadoSenha VerificaSenha(const std::string& senha, const std::string& stored);

}  // namespace acesso
