/*
 * Checks typed logins against tusuario, lists the users a fingerprint can be matched with, and
 * converts templates between the reader's bytes and their stored form. The password functions
 * share firstVerifying, which tries each candidate row with VerificaSenha and can renew an
 * outdated hash on the way. Templates have two stored forms, a block of fixed size for
 * DigitalPersona and Base64 text for IDBio, each with a function for either direction.
 */
#include "access/Login.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "access/Senha.h"
#include "platform/db/db.h"

namespace acesso {
namespace {

UsuarioLogin fromRow(const db::Row& r) {
  UsuarioLogin u;
  u.controle = r["Controle"].asInt();
  u.papel = r["Papel"].asInt();
  u.nome = r["Nome"].asString();
  // Not every query here selects this column, so its presence is tested first.
  u.biometriaDedo = r.has("BiometriaDedo") ? r["BiometriaDedo"].asInt() : 0;
  return u;
}

// Verifies the typed password against each row in order; the first that verifies wins.
std::optional<UsuarioLogin> firstVerifying(db::Connection& conn, const db::Result& rows, const std::string& senha,
                                           bool upgrade) {
  for (const auto& r : rows) {
    // A user without a stored password, such as one registered by fingerprint only, cannot log in
    // by typing.
    if (r["Senha"].isNull()) continue;
    const std::string stored = r["Senha"].asString();
    auto v = VerificaSenha(senha, stored);
    if (!v.confere) continue;
    if (upgrade && v.precisaRehash) {
      // Only the value just verified is replaced, so a password changed meanwhile on
      // another workstation is not overwritten.
      conn.execute("UPDATE tusuario SET Senha = :pNova WHERE Controle = :pC AND Senha = :pAntiga",
                   {{"pNova", HashSenha(senha)}, {"pC", r["Controle"].asInt()}, {"pAntiga", stored}});
    }
    return fromRow(r);
  }
  return std::nullopt;
}

}  // namespace

// Fills `usuario` only when the answer is Ok. Inactive users are tried after the active ones, and
// Desativado is given only if the password matches, so a wrong password on a disabled account
// answers Invalido like an unknown name. Their hashes are not renewed.
ResultadoLogin LoginDigitado(db::Connection& conn, const std::string& nome, const std::string& senha,
                             UsuarioLogin& usuario) {
  auto ativos = conn.query(
      "SELECT Controle, Nome, Senha, Papel, BiometriaDedo FROM tusuario WHERE Ativo IS NULL AND Nome = :pNome "
      "ORDER BY Controle",
      {{"pNome", nome}});
  if (auto u = firstVerifying(conn, ativos, senha, true)) {
    usuario = *u;
    return ResultadoLogin::Ok;
  }
  auto inativos = conn.query(
      "SELECT Controle, Nome, Senha, Papel FROM tusuario WHERE Ativo IS NOT NULL AND Nome = :pNome "
      "ORDER BY Controle",
      {{"pNome", nome}});
  return firstVerifying(conn, inativos, senha, false) ? ResultadoLogin::Desativado : ResultadoLogin::Invalido;
}

// Finds an active ADMIN whose password is still the one given; it only reads, so the stored hash
// stays unchanged.
std::optional<UsuarioLogin> AdminComSenhaFabrica(db::Connection& conn, const std::string& senhaFabrica) {
  auto rows = conn.query(
      "SELECT Controle, Nome, Senha, Papel FROM tusuario WHERE Ativo IS NULL AND Nome = 'ADMIN' ORDER BY Controle");
  return firstVerifying(conn, rows, senhaFabrica, false);
}

void GravaSenha(db::Connection& conn, std::int64_t controle, const std::string& senha) {
  conn.execute("UPDATE tusuario SET Senha = :pSenha WHERE Controle = :pC",
               {{"pSenha", HashSenha(senha)}, {"pC", controle}});
}

std::vector<UsuarioBiometria> UsuariosComBiometria(db::Connection& conn, TipoLeitor tipo) {
  const bool dp = tipo == TipoLeitor::DigitalPersona;
  auto rows = conn.query(dp ? "SELECT Controle, Nome, BiometriaDigital AS Modelo, Papel FROM tusuario "
                              "WHERE Ativo IS NULL AND BiometriaDigital IS NOT NULL ORDER BY Controle"
                            : "SELECT Controle, Nome, BiometriaDigitalIDBio AS Modelo, Papel FROM tusuario "
                              "WHERE Ativo IS NULL AND BiometriaDigitalIDBio IS NOT NULL ORDER BY Controle");
  std::vector<UsuarioBiometria> out;
  for (const auto& r : rows) {
    const std::string m = r["Modelo"].asString();
    // IDBio text that cannot be decoded gives an empty template, and the user still appears in the
    // list with it.
    out.push_back({fromRow(r), dp ? ModeloDoBloco(m) : ModeloDoTextoIDBio(m)});
  }
  return out;
}

std::string BlocoDigital(const devices::FingerTemplate& modelo) {
  // A longer template is refused instead of cut, because a cut one could no longer be matched.
  // Shorter ones are filled up with zero bytes.
  if (modelo.size() > kTamanhoBlocoDigital)
    throw std::length_error("A digital capturada (" + std::to_string(modelo.size()) +
                            " bytes) excede o tamanho do modelo armazenado (" +
                            std::to_string(kTamanhoBlocoDigital) + " bytes).");
  std::string bloco(kTamanhoBlocoDigital, '\0');
  std::copy(modelo.begin(), modelo.end(), bloco.begin());
  return bloco;
}

devices::FingerTemplate ModeloDoBloco(const std::string& bloco) {
  devices::FingerTemplate m(kTamanhoBlocoDigital, 0);
  // At most size - 1 bytes are copied, so the last byte of the result is always 0, and a short
  // block is followed by zeros.
  const std::size_t n = std::min(bloco.size(), kTamanhoBlocoDigital - 1);
  std::copy(bloco.begin(), bloco.begin() + static_cast<std::ptrdiff_t>(n), m.begin());
  return m;
}

std::string TextoIDBio(const devices::FingerTemplate& modelo) {
  // Base64 gives 4 characters for every 3 bytes begun, and EVP_EncodeBlock adds a terminating NUL,
  // hence the + 1. For 5 bytes that is 4 * 2 + 1 = 9; the call returns 8 and the resize drops the
  // NUL.
  std::string out(4 * ((modelo.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), modelo.data(),
                          static_cast<int>(modelo.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

devices::FingerTemplate ModeloDoTextoIDBio(const std::string& texto) {
  if (texto.empty() || texto.size() % 4 != 0) return {};
  devices::FingerTemplate out(3 * texto.size() / 4 + 1, 0);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(texto.data()),
                          static_cast<int>(texto.size()));
  if (n < 0) return {};
  // EVP_DecodeBlock counts padding as zero bytes. The 8 characters made from 5 bytes end in one
  // "=": it returns 6, and taking off 1 restores the length of 5.
  std::size_t pad = texto.ends_with("==") ? 2 : texto.ends_with("=") ? 1 : 0;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

}  // namespace acesso
