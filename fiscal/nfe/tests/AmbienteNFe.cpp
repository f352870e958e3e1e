/*
 * Sets up a configured NF-e component for a test, facing authorities that run in the test's own
 * process. The constructor writes the services file that maps service names to the authorities'
 * addresses, configures the component, fixes the clocks at the fixture's moment and replaces
 * waiting and logging with recorders. A test then adds notes through NovaNota, may give another
 * state its own authority through ServirUF, and examines the recorded waits, log lines and saved
 * files.
 */
#include "fiscal/nfe/tests/AmbienteNFe.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "fiscal/nfe/tests/RegrasAutoridade.h"
#include "platform/testing/time_factor.h"
#include "platform/testing/caminhos.h"

namespace fiscal_teste {

// An exception with an empty message is indistinguishable from success here, and one not derived
// from std::exception passes through to the caller.
std::string Falhou(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

CertificadosTeste& Certs() {
  // Built on the first call and kept until the program ends, so the references that the
  // authorities hold to it stay valid.
  static CertificadosTeste c;
  return c;
}

namespace {

// Lists the entries of one section. Keys join service and version, so both layouts can stand in
// one section while pointing at different paths of the same authority.
std::string Servicos(const AutoridadeTeste& a) {
  return "NfeStatusServico_4.00=" + a.Url("NFeStatusServico4") + "\nNfeAutorizacao_4.00=" +
         a.Url("NFeAutorizacao4") + "\nNfeRetAutorizacao_4.00=" + a.Url("NFeRetAutorizacao4") +
         "\nNfeConsultaProtocolo_4.00=" + a.Url("NFeConsultaProtocolo4") + "\nNfeInutilizacao_4.00=" +
         a.Url("NFeInutilizacao4") + "\nRecepcaoEvento_4.00=" + a.Url("NFeRecepcaoEvento4") +
         // The same authority's services of layout 3.10 (events keep layout 1.00).
         "\nNfeStatusServico_3.10=" + a.Url("NfeStatusServico2") + "\nNfeAutorizacao_3.10=" +
         a.Url("NfeAutorizacao") + "\nNfeRetAutorizacao_3.10=" + a.Url("NfeRetAutorizacao") +
         "\nNfeConsultaProtocolo_3.10=" + a.Url("NfeConsulta2") + "\nNfeInutilizacao_3.10=" +
         a.Url("NfeInutilizacao2") + "\nRecepcaoEvento_1.00=" + a.Url("RecepcaoEvento") + "\n";
}

}  // namespace

AmbienteNFe::AmbienteNFe() {
  const std::string ini = "[NFe_SP_H]\n" + Servicos(estado) + "\n[NFe_SVC-AN_H]\n" + Servicos(svcan) +
                          "\n[NFe_SVC-RS_H]\n" + Servicos(svcrs) + "\n[NFe_AN_H]\nRecepcaoEvento_4.00=" +
                          an.Url("NFeRecepcaoEvento4") + "\nRecepcaoEPEC_4.00=" + an.Url("RecepcaoEPEC") + "\nNfeDistribuicaoDFe_1.01=" + an.Url("NFeDistribuicaoDFe") +
                          "\n\n[NFCe_SP_H]\n" + Servicos(estado) +
                          "URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                          "URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                          "AdministrarCSCNFCe_1.00=" + estado.Url("CscNFCe") + "\n"
                          "EventoEPEC_4.00=" + estado.Url("RecepcaoEPEC") + "\n"
                          "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\n";
  testing_support::writeFile(inst.programa / "RUDaNFeServicos.ini", ini);
  Configurar(nfe, inst.dir.path());
  // The tests' notes are of São Paulo time, with its offset, as the sale's issue sets it.
  nfe.Configuracoes().WebServices().TimeZoneConf.setModoDeteccao(fiscal::tzPCN);
  const auto emissao = MomentoDoTexto("2025-03-10T10:20:30-03:00");
  Relogio([emissao] { return emissao; });
  // Waits are recorded and not slept, so receipt polling runs at full speed. Both lambdas capture
  // this, so the object has to stay where it was built.
  nfe.Aguardar = [this](unsigned ms) { esperas.push_back(ms); };
  nfe.OnGerarLog = [this](const std::string& l, bool& tratado) {
    log.push_back(l);
    tratado = false;
  };
}

void AmbienteNFe::ServirUF(const std::string& uf, AutoridadeTeste& a) {
  const auto arquivo = inst.programa / "RUDaNFeServicos.ini";
  // The file is read whole and written back with the new sections at its end, which keeps the
  // entries of the constructor and of earlier calls.
  std::ifstream f(arquivo, std::ios::binary);
  std::string ini((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string sigla = uf;
  std::transform(sigla.begin(), sigla.end(), sigla.begin(), [](unsigned char ch) { return std::tolower(ch); });
  const std::string portal = "https://www.homologacao.nfce.fazenda." + sigla + ".gov.br";
  ini += "\n[NFe_" + uf + "_H]\n" + Servicos(a) + "\n[NFCe_" + uf + "_H]\n" + Servicos(a) + "URL-QRCode_2.00=" +
         portal + "/qrcode\nURL-QRCode=" + portal + "/qrcode\nURL-ConsultaNFCe=" + portal + "/consulta\n";
  testing_support::writeFile(arquivo, ini);
  nfe.Configuracoes().WebServices().Params.clear();  // read again on the next call
  // Copies the clock as it stands now. Later calls of Relogio reach just the four member
  // authorities, so a test that moves the time must also set this one.
  a.Relogio = estado.Relogio;
}

void AmbienteNFe::Relogio(const std::function<std::chrono::system_clock::time_point()>& r) {
  for (AutoridadeTeste* a : {&estado, &svcan, &svcrs, &an}) a->Relogio = r;
}

void AmbienteNFe::Configurar(fiscal::TRUDaNFe& nfe, const std::filesystem::path& base) {
  auto& c = nfe.Configuracoes();
  c.Geral().setSSLLib(fiscal::libOpenSSL);
  c.Certificados().setArquivoPFX(Certs().pfx);
  c.Certificados().setSenha(Certs().senha);
  // The same CA file that the test servers are started with.
  nfe.SSL().ArquivoCAs = Certs().ca;
  c.WebServices().Ambiente = fiscal::taHomologacao;
  c.WebServices().setUF("SP");
  c.WebServices().setTimeOut(testing_support::scaledMs(4000));
  c.Arquivos().setPathSalvar((base / "docs").string());
  c.Arquivos().setPathSchemas(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4");
  c.Arquivos().PathNFe = (base / "nfe").string();
  c.Arquivos().PathEvento = (base / "eventos").string();
  c.Arquivos().PathInu = (base / "inu").string();
  c.Geral().ValidarDigest = true;
}

fiscal::NotaFiscal& AmbienteNFe::NovaNota(int nNF, int modelo) {
  // The authorities receive it at its emission moment.
  const auto emissao = MomentoDoTexto("2025-03-10T10:20:30-03:00");
  Relogio([emissao] { return emissao; });
  return NovaNota(nfe, nNF, modelo);
}

fiscal::NotaFiscal& AmbienteNFe::NovaNota(fiscal::TRUDaNFe& nfe, int nNF, int modelo) {
  fiscal::NotaFiscal& n = nfe.NotasFiscais.Add();
  n.NFe() = fiscal::teste::NotaBase(modelo);
  // The fixture's signature and ID belong to its original number and code; both are dropped
  // because the fields below change what they were made from.
  n.NFe().signature = {};
  n.NFe().Ide.tpAmb = fiscal::taHomologacao;
  n.NFe().Ide.nNF = nNF;
  // Derived from the number, so it is repeatable and differs from note to note: nNF 3 gives
  // 10000021. It keeps the eight digits of cNF up to nNF 12857142.
  n.NFe().Ide.cNF = 10000000 + nNF * 7;
  n.NFe().infNFe.ID.clear();
  return n;
}

std::vector<std::string> AmbienteNFe::Arquivos(const std::filesystem::path& pasta) const {
  std::vector<std::string> r;
  std::error_code ec;
  // With the error code, a folder that does not exist gives an empty list, where the plain
  // constructor would throw.
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta, ec))
    if (e.is_regular_file()) r.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare the list directly.
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace fiscal_teste
