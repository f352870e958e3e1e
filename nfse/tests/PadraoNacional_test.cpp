// The national standard against a loopback national REST service: the DPS arrives
// signed, gzip-compressed and Base64-coded in JSON, is validated against the DPS 1.00
// schema and verified with xmlsec1; the NFS-e comes back the same way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fiscal/util/Criptografia.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXPadraoNacional.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse {
namespace {

struct Nacional {
  fiscal_teste::ServidorHttps s{nfse_teste::Certs().servidorCert, nfse_teste::Certs().servidorChave,
                                nfse_teste::Certs().ca};
  fiscal::TSchemaXML schema{NFSE_SCHEMAS_DIR "/nacional/v1.00/DPS_v1.00.xsd"};
  std::mutex m;
  std::string dps, erroSchema, consultado;
  bool assinaturaConfere = false;
  const std::string chave = "15053042211222333000181000000000000101234567890123";

  Nacional() {
    s.server.Post("/SefinNacional/nfse", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      const auto j = nlohmann::json::parse(req.body);
      dps = DescompactarGZip(fiscal::Base64Decode(j.at("dpsXmlGZipB64").get<std::string>()));
      std::string erros;
      if (!schema.Validar(dps, erros)) erroSchema = erros.empty() ? "invalido" : erros;
      testing_support::TempDir d;
      const auto arq = (d.path() / "dps.xml").string();
      std::ofstream(arq) << dps;
      assinaturaConfere = fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + nfse_teste::Certs().clienteCert +
                                                 " --id-attr:Id http://www.sped.fazenda.gov.br/nfse:infDPS " + arq);
      const auto a = dps.find("Id=\"") + 4;
      const std::string id = dps.substr(a, dps.find('"', a) - a);
      const std::string nfse = "<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infNFSe Id=\"NFS" + chave +
                               "\"><xLocEmi>Oriximina</xLocEmi><nNFSe>77</nNFSe><ambGer>2</ambGer><cStat>100</cStat>"
                               "<dhProc>2024-03-05T10:30:00-03:00</dhProc><valores><vLiq>943.50</vLiq></valores>" +
                               dps.substr(dps.find("<DPS")) + "</infNFSe></NFSe>";
      nlohmann::json r = {{"tipoAmbiente", 2},
                          {"dataHoraProcessamento", "2024-03-05T10:30:00-03:00"},
                          {"idDps", id},
                          {"chaveAcesso", chave},
                          {"nfseXmlGZipB64", fiscal::Base64Encode(CompactarGZip(nfse))}};
      res.status = erroSchema.empty() ? 201 : 400;
      if (!erroSchema.empty()) r = {{"erros", {{{"Codigo", "E0001"}, {"Descricao", erroSchema}}}}};
      res.set_content(r.dump(), "application/json");
    });
    s.server.Get(R"(/SefinNacional/dps/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      consultado = req.matches[1];
      res.set_content(nlohmann::json{{"chaveAcesso", chave}}.dump(), "application/json");
    });
    s.Iniciar();
  }
};

struct AmbienteNacional {
  Nacional servico;
  nfse_teste::Instalacao inst{"https://127.0.0.1:1/v2", "https://127.0.0.1:1/v1", servico.s.Url("/SefinNacional")};
  TRUDaNFSeX c;
  AmbienteNacional() {
    nfse_teste::Preparar(c, inst.dir.path());
    c.Configuracoes().Arquivos().setPathSchemas(NFSE_SCHEMAS_DIR "/nacional/v1.00");
    c.Configuracoes().Geral().LayoutNFSe = lnfsPadraoNacionalv1;
    c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  }
};

TEST(PadraoNacional, DpsAssinadoCompactadoEDevolveANota) {
  AmbienteNacional a;
  ASSERT_NE(a.c.Provider(), nullptr);
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "15");
  nota.NFSe.IdentificacaoRps.Serie = "1";
  a.c.Emitir("", meAutomatico, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 0u) << e.Erros[0].Codigo << " " << e.Erros[0].Descricao;
  EXPECT_EQ(a.servico.erroSchema, "");
  EXPECT_TRUE(a.servico.assinaturaConfere);
  EXPECT_NE(a.servico.dps.find("Id=\"DPS150530421122233300018100001000000000000015\""), std::string::npos) << a.servico.dps;
  EXPECT_EQ(e.Link, a.servico.chave);
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);
  const auto& n = a.c.NotasFiscais().Items(0).NFSe;
  EXPECT_EQ(n.Numero, "77");
  EXPECT_EQ(n.infNFSe.ID, a.servico.chave);
  EXPECT_DOUBLE_EQ(n.infNFSe.valores.ValorLiquidoNfse, 943.50);
  EXPECT_EQ(n.IdentificacaoRps.Numero, "15");
  // Files of the national standard are named by the note's key.
  EXPECT_EQ(std::filesystem::path(a.c.NotasFiscais().Items(0).NomeArq).filename(), a.servico.chave + "-nfse.xml");
}

TEST(PadraoNacional, IdentificadorNaUrlSoComDigitos) {
  AmbienteNacional a;
  const std::string bom = "DPS150530421122233300018100001000000000000015";
  a.c.ConsultarDPSPorChave(bom);
  EXPECT_EQ(a.c.WebService().ConsultaNFSeporRps.Erros.Count(), 0u);
  EXPECT_EQ(a.servico.consultado, bom);
  for (const std::string ruim : {"DPS1505304/../../x", "DPS15053042112223330001810000100000000000001?a=1", ""}) {
    a.servico.consultado.clear();
    a.c.ConsultarDPSPorChave(ruim);
    ASSERT_EQ(a.c.WebService().ConsultaNFSeporRps.Erros.Count(), 1u) << ruim;
    EXPECT_EQ(a.c.WebService().ConsultaNFSeporRps.Erros[0].Codigo, "X102");
    EXPECT_EQ(a.servico.consultado, "");
  }
}

TEST(PadraoNacional, CompactacaoIdaEVolta) {
  const std::string texto = "<DPS>São José</DPS>";
  EXPECT_EQ(DescompactarGZip(CompactarGZip(texto)), texto);
  EXPECT_THROW(DescompactarGZip("nao e gzip"), fiscal::ERUDaDFeException);
}

}  // namespace
}  // namespace nfse
