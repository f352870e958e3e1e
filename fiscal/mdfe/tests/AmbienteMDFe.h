#pragma once
// The MDF-e component of the service tests, as an installation has it: its own program
// folder with a services file of the table's name (every state routed to SVRS, SVRS
// pointed at the loopback authority), the company certificate, the published schemas
// and a clock of its own for the waits between receipt queries.
#include <filesystem>
#include <string>
#include <vector>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/mdfe/MDFeWebServices.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/mdfe/tests/AutoridadeMDFe.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"
#include "platform/testing/time_factor.h"
#include "platform/testing/caminhos.h"

namespace fiscal_teste {

inline CertificadosTeste& CertsMDFe() {
  static CertificadosTeste c;
  return c;
}

inline const char* kUrlQRCode = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode";

struct AmbienteMDFe {
  Instalacao inst;
  AutoridadeMDFe svrs{CertsMDFe()};
  fiscal::mdfe::TRUDaMDFe mdfe;
  std::vector<unsigned> esperas;
  std::filesystem::path docs = inst.dir / "docs";

  AmbienteMDFe() {
    std::string ini;
    for (const char* uf : {"SP", "RS"}) ini += std::string("[MDFe_") + uf + "_H]\nUsar=MDFe_SVRS_H\n\n";
    ini += "[MDFe_SVRS_H]\nMDFeStatusServico_3.00=" + svrs.Url("MDFeStatusServico") +
           "\nMDFeRecepcao_3.00=" + svrs.Url("MDFeRecepcao") + "\nMDFeRecepcaoSinc_3.00=" +
           svrs.Url("MDFeRecepcaoSinc") + "\nMDFeRetRecepcao_3.00=" + svrs.Url("MDFeRetRecepcao") +
           "\nMDFeConsultaProtocolo_3.00=" + svrs.Url("MDFeConsulta") + "\nRecepcaoEvento_3.00=" + svrs.Url("MDFeRecepcaoEvento") +
           "\nMDFeConsNaoEnc_3.00=" + svrs.Url("MDFeConsNaoEnc") +
           "\nMDFeDistDFeInt_1.00=" + svrs.Url("MDFeDistribuicaoDFe") + "\nURL-QRCode=" + kUrlQRCode +
           "\nURL-ConsultaMDFe=https://dfe-portal.svrs.rs.gov.br/mdfe/consulta\n";
    testing_support::writeFile(inst.programa / "RUDaMDFeServicos.ini", ini);
    auto& c = mdfe.Configuracoes();
    c.Geral().setSSLLib(fiscal::libOpenSSL);
    c.Certificados().setArquivoPFX(CertsMDFe().pfx);
    c.Certificados().setSenha(CertsMDFe().senha);
    mdfe.SSL().ArquivoCAs = CertsMDFe().ca;
    c.WebServices().Ambiente = fiscal::taHomologacao;
    c.WebServices().setUF("SP");
    c.WebServices().setTimeOut(testing_support::scaledMs(4000));
    c.Arquivos().setPathSalvar(docs.string());
    c.Arquivos().setPathSchemas(testing_support::CaminhoFonte("fiscal/schemas") + "/mdfe/v3.00");
    c.Arquivos().PathMDFe = (inst.dir / "mdfe").string();
    c.Geral().ValidarDigest = true;
    mdfe.Aguardar = [this](unsigned ms) { esperas.push_back(ms); };
  }

  // A road manifest of the company, ready to sign.
  fiscal::mdfe::Manifesto& Novo(int nMDF = 123) {
    auto& m = mdfe.Manifestos.Add();
    m.MDFe() = fiscal::mdfe::teste::Manifesto(fiscal::mdfe::moRodoviario);
    m.MDFe().signature = {};
    m.MDFe().Ide.nMDF = nMDF;
    return m;
  }

  std::vector<std::string> Arquivos(const std::filesystem::path& pasta, const std::string& fim) const {
    std::vector<std::string> r;
    if (!std::filesystem::exists(pasta)) return r;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pasta)) {
      const std::string n = e.path().string();
      if (e.is_regular_file() && n.size() >= fim.size() && n.compare(n.size() - fim.size(), fim.size(), fim) == 0)
        r.push_back(n);
    }
    return r;
  }
};

}  // namespace fiscal_teste
