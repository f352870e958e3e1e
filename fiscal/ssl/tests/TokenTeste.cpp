/*
 * Builds a software token for the tests by running the command-line tools of SoftHSM, OpenSSL and
 * OpenSC. The constructor writes the token's configuration, publishes it through the environment,
 * then creates the token, imports the key and adds the certificate. Last, it reads the
 * certificate's serial number. A failed setup command ends in an exception.
 */
#include "fiscal/ssl/tests/TokenTeste.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fiscal_teste {
namespace {

std::string Saida(const std::string& comando) {
  std::string r;
  FILE* f = popen(comando.c_str(), "r");
  // When popen fails, f is null, the loop never runs and the caller gets an empty string.
  char buf[512];
  while (f && fgets(buf, sizeof buf, f)) r += buf;
  if (f) pclose(f);
  return r;
}

}  // namespace

TokenTeste::TokenTeste() {
  const std::string tokens = dir.path() / "tokens";
  std::filesystem::create_directories(tokens);
  const std::string conf = dir.path() / "softhsm2.conf";
  testing_support::writeFile(conf,
                             "directories.tokendir = " + tokens + "\nobjectstore.backend = file\nlog.level = ERROR\n");
  // Set before the first tool runs, because the child processes inherit this variable and find the
  // token folder through it.
  setenv("SOFTHSM2_CONF", conf.c_str(), 1);
  const std::string chave = dir.path() / "chave.p8", der = dir.path() / "cert.der";
  const std::string comPin = " --pin " + pin;
  const bool ok =
      Executar("softhsm2-util --init-token --free --label EMPRESA --so-pin 73920461" + comPin + " >/dev/null") &&
      Executar("openssl pkcs12 -in " + certs.pfx + " -passin pass:'" + certs.senha +
               "' -nocerts -nodes | openssl pkcs8 -topk8 -nocrypt -out " + chave) &&
      Executar("openssl x509 -in " + certs.clienteCert + " -outform DER -out " + der) &&
      Executar("softhsm2-util --import " + chave + " --token EMPRESA --label empresa --id 01" + comPin +
               " >/dev/null") &&
      Executar(std::string("pkcs11-tool --module ") + kModuloSoftHSM + " --login" + comPin + " --write-object " +
               der + " --type cert --id 01 --label empresa >/dev/null 2>&1");
  if (!ok) throw std::runtime_error("token de teste não criado");
  std::filesystem::remove(chave);
  serie = Saida("openssl x509 -in " + certs.clienteCert + " -noout -serial");
  // The tool prints "serial=" and then hexadecimal digits. Without an '=', npos + 1 wraps to 0 and
  // the whole text stays.
  serie = serie.substr(serie.find('=') + 1);
  while (!serie.empty() && (serie.back() == '\n' || serie.back() == '\r')) serie.pop_back();
}

}  // namespace fiscal_teste
