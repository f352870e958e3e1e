#pragma once
// The SAT component of the tests, wired to the device library played by SATFalso: the
// library is loaded by its path and checksum, the answers go to a temporary folder, and
// a sale is completed into a CF-e signed with a company certificate made by OpenSSL.
#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>

#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/sat/RUDaSATDinamico.h"
#include "fiscal/sat/tests/CFeTeste.h"
#include "fiscal/sat/tests/SATFalso.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/caminhos.h"
#include "platform/testing/testing.h"

namespace sat_teste {

inline fiscal_teste::CertificadosTeste& Certificados() {
  static fiscal_teste::CertificadosTeste c;
  return c;
}

// The device's work on a sale: the sale data completed and signed.
// `regime`: the taxpayer's regime the device was activated with.
inline std::string CompletarEAssinar(const std::string& dados, int nCFe = 123,
                                     fiscal::TfscRegTrib regime = fiscal::RTSimplesNacional) {
  fiscal::cfe::TCFe c;
  c.SetXMLString(dados);
  cfe_teste::CompletarComoDispositivo(c, nCFe);
  c.Emit.cRegTrib = regime;
  const std::string xml = c.GerarXML(false);
  fiscal::TDFeSSL ssl;
  ssl.setSSLCryptLib(fiscal::cryOpenSSL);
  ssl.setSSLXmlSignLib(fiscal::xsLibXml2);
  ssl.setArquivoPFX(Certificados().pfx);
  ssl.setSenha(Certificados().senha);
  ssl.SSLDgst = fiscal::dgstSHA256;
  return ssl.Assinar(xml, "CFe", "infCFe");
}

// The device library played for the tests: the complete build, or the one without the
// optional ConsultarUltimaSessaoFiscal ("_sem_ultima") or without a required function
// ("_sem_venda"), all built beside these tests.
inline const char* BibliotecaFalsa(const std::string& variante = "") {
  static std::map<std::string, std::string> caminhos;
  std::string& c = caminhos[variante];
  if (c.empty()) c = testing_support::CaminhoBuild("fiscal/sat/tests/libsat_falso" + variante + ".so");
  return c.c_str();
}

inline SATFalsoControle& Dispositivo(const char* biblioteca = BibliotecaFalsa()) {
  void* h = dlopen(biblioteca, RTLD_NOW | RTLD_LOCAL);
  auto f = reinterpret_cast<SATFalsoControleFn>(dlsym(h, "SATFalso_Controle"));
  return *f();
}

struct SATTeste {
  explicit SATTeste(const char* biblioteca = BibliotecaFalsa()) : dispositivo(Dispositivo(biblioteca)) {
    dispositivo.Reiniciar();
    dispositivo.CompletarVenda = [](const std::string& d) { return CompletarEAssinar(d); };
    sat.setModelo(fiscal::sat::satDinamico_cdecl);
    sat.setNomeDLL(biblioteca);
    sat.ChecksumDLL = fiscal::sat::SHA256Arquivo(biblioteca);
    sat.OnGetcodigoDeAtivacao = [](std::string& c) { c = "12345678"; };
    sat.OnGetsignAC = [](std::string& c) { c = std::string(344, 'A'); };
    sat.OnGravarLog = [this](const std::string& l, bool&) { log += l + "\n"; };
    sat.Config.ide_CNPJ = "16716114000172";
    sat.Config.emit_CNPJ = "11222333000181";
    sat.Config.emit_IE = "111111111111";
    sat.Config.ide_numeroCaixa = 1;
    sat.ConfigArquivos.setPastaCFeVenda((dir.path() / "Vendas").string());
    sat.ConfigArquivos.setPastaCFeCancelamento((dir.path() / "Cancelamentos").string());
    sat.ConfigArquivos.setPastaEnvio((dir.path() / "Enviado").string());
    sat.ArqSessoes = (dir.path() / "sessoes.txt").string();
    sat.ArqPendente = (dir.path() / "pendente.txt").string();
  }
  // A sale of `itens` items in the component's CF-e.
  void Vender(int itens = 1) {
    sat.InicializaCFe();
    cfe_teste::PreencherVenda(sat.CFe, itens);
  }
  testing_support::TempDir dir;
  SATFalsoControle& dispositivo;
  fiscal::sat::TRUDaSAT sat;
  std::string log;
};

}  // namespace sat_teste
