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
  fiscal::TSchemaXML schemaEvento{NFSE_SCHEMAS_DIR "/nacional/v1.00/pedRegEvento_v1.00.xsd"};
  std::mutex m;
  std::string dps, erroSchema, consultado, evento, erroSchemaEvento;
  std::vector<std::string> caminhos;
  bool assinaturaConfere = false, eventoAssinado = false, semNfse = false;
  const std::string chave = "15053042211222333000181000000000000101234567890123";
  static constexpr const char* kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

  // An NFS-e of the test company for a DPS of that number and series.
  std::string Nfse(const std::string& nDPS, const std::string& serie) const {
    return "<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infNFSe Id=\"NFS" + chave +
           "\"><nNFSe>9" + nDPS + "</nNFSe><dhProc>2024-03-05T10:30:00-03:00</dhProc><DPS versao=\"1.00\"><infDPS Id=\"x\">"
           "<serie>" + serie + "</serie><nDPS>" + nDPS + "</nDPS><prest><CNPJ>" + nfse_teste::Certs().cnpj +
           "</CNPJ></prest></infDPS></DPS></infNFSe></NFSe>";
  }
  // The event the service registers for a request (the request inside, when given).
  static std::string Evento(const std::string& id, const std::string& pedido) {
    std::string p = pedido;
    if (p.rfind("<?xml", 0) == 0) p = p.substr(p.find("?>") + 2);
    if (p.empty())
      p = "<pedRegEvento versao=\"1.00\"><infPedReg Id=\"PRE" + id + "\"><chNFSe>" + id.substr(0, 50) +
          "</chNFSe></infPedReg></pedRegEvento>";
    return "<evento xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infEvento Id=\"EVT" + id +
           "\"><nSeqEvento>1</nSeqEvento><dhProc>2024-03-06T09:00:00-03:00</dhProc>" + p + "</infEvento></evento>";
  }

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
      if (semNfse) r.erase("nfseXmlGZipB64");
      res.status = erroSchema.empty() ? 201 : 400;
      if (!erroSchema.empty()) r = {{"erros", {{{"Codigo", "E0001"}, {"Descricao", erroSchema}}}}};
      res.set_content(r.dump(), "application/json");
    });
    // Events: the request arrives like the DPS and is validated and verified the same way.
    s.server.Post(R"(/SefinNacional/nfse/([0-9]+)/eventos)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      caminhos.push_back(req.path);
      const auto j = nlohmann::json::parse(req.body);
      evento = DescompactarGZip(fiscal::Base64Decode(j.at("pedidoRegistroEventoXmlGZipB64").get<std::string>()));
      std::string erros;
      erroSchemaEvento.clear();
      if (!schemaEvento.Validar(evento, erros)) erroSchemaEvento = erros.empty() ? "invalido" : erros;
      testing_support::TempDir d;
      const auto arq = (d.path() / "evento.xml").string();
      std::ofstream(arq) << evento;
      eventoAssinado = fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + nfse_teste::Certs().clienteCert +
                                              " --id-attr:Id http://www.sped.fazenda.gov.br/nfse:infPedReg " + arq);
      const auto a = evento.find("Id=\"PRE") + 7;
      const std::string id = evento.substr(a, evento.find('"', a) - a);
      nlohmann::json r = {{"dataHoraProcessamento", "2024-03-06T09:00:00-03:00"},
                          {"eventoXmlGZipB64", fiscal::Base64Encode(CompactarGZip(Evento(id, evento)))}};
      if (!erroSchemaEvento.empty()) r = {{"erros", {{{"Codigo", "E1235"}, {"Descricao", erroSchemaEvento}}}}};
      res.status = erroSchemaEvento.empty() ? 201 : 400;
      res.set_content(r.dump(), "application/json");
    });
    s.server.Get(R"(/SefinNacional/nfse/([0-9]+)/eventos(/([0-9]{6})(/([0-9]{3}))?)?)",
                 [this](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard<std::mutex> g(m);
                   caminhos.push_back(req.path);
                   const std::string codigo = req.matches[3].matched ? std::string(req.matches[3]) : "101101";
                   const bool um = req.matches[5].matched;
                   std::string xml = fiscal::Base64Encode(CompactarGZip(Evento(chave + codigo + "001", "")));
                   if (um) xml = fiscal::Base64Encode(xml);  // one event comes coded twice
                   nlohmann::json r = {{"dataHoraProcessamento", "2024-03-07T08:00:00-03:00"},
                                       {"eventos", {{{"chaveAcesso", chave}, {"tipoEvento", codigo}, {"arquivoXml", xml}}}}};
                   res.set_content(r.dump(), "application/json");
                 });
    s.server.Get(R"(/SefinNacional/nfse/([0-9]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      caminhos.push_back(req.path);
      res.set_content(nlohmann::json{{"dataHoraProcessamento", "2024-03-05T11:00:00-03:00"},
                                     {"nfseXmlGZipB64", fiscal::Base64Encode(CompactarGZip(Nfse("15", "1")))}}
                          .dump(),
                      "application/json");
    });
    s.server.Get(R"(/SefinNacional/danfse/([0-9]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      caminhos.push_back(req.path);
      res.set_content(kPdf, "application/pdf");
    });
    s.server.Get(R"(/SefinNacional/(DFe/[0-9]+|NFSe/[0-9]+/Eventos))", [this](const httplib::Request& req,
                                                                            httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      caminhos.push_back(req.path);
      nlohmann::json r = {{"DataHoraProcessamento", "2024-03-08T07:00:00-03:00"},
                          {"StatusProcessamento", "DOCUMENTOS_LOCALIZADOS"},
                          {"LoteDFe",
                           {{{"NSU", 41}, {"ChaveAcesso", chave}, {"TipoDocumento", "NFSE"},
                             {"ArquivoXml", fiscal::Base64Encode(CompactarGZip(Nfse("16", "2")))}},
                            {{"NSU", 42}, {"ChaveAcesso", chave}, {"TipoDocumento", "EVENTO"},
                             {"ArquivoXml", fiscal::Base64Encode(CompactarGZip(Evento(chave + "101101001", "")))}}}}};
      res.set_content(r.dump(), "application/json");
    });
    s.server.Get(R"(/SefinNacional/parametros_municipais/(.*))", [this](const httplib::Request& req,
                                                                        httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      caminhos.push_back(req.path);
      nlohmann::json r = {{"dataHoraProcessamento", "05/03/2024 10:00:00"},
                          {"mensagem", "Parametros localizados"},
                          {"aliquotas", {{"01.07.01.000", {{{"aliq", 2.5}, {"dtIni", "2024-01-01T00:00:00"}}}}}},
                          {"parametrosConvenio", {{"aderenteAmbienteNacional", 1}, {"aderenteEmissorNacional", 1},
                                                  {"aderenteMAN", 0}, {"origCad", 1},
                                                  {"permiteAproveitametoDeCreditos", false}}}};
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
  EXPECT_EQ(n.infNFSe.valores.ValorLiquidoNfse, D("943.50"));
  EXPECT_EQ(n.IdentificacaoRps.Numero, "15");
  // Files of the national standard are named by the note's key.
  EXPECT_EQ(std::filesystem::path(a.c.NotasFiscais().Items(0).NomeArq).filename(), a.servico.chave + "-nfse.xml");
}

// dhEmi carries the offset of the provider's state at the moment of issue, by the
// configured detection; the DPS stays schema-valid with each.
TEST(PadraoNacional, DataDeEmissaoComOFusoDoEstado) {
  struct Caso {
    fiscal::TTimeZoneModoDeteccao modo;
    const char *manual, *uf, *esperado;
  } casos[] = {{fiscal::tzPCN, "", "PA", "2024-03-05T10:20:30-03:00"},
               {fiscal::tzPCN, "", "AM", "2024-03-05T10:20:30-04:00"},
               {fiscal::tzPCN, "", "AC", "2024-03-05T10:20:30-05:00"},
               {fiscal::tzManual, "-02:00", "PA", "2024-03-05T10:20:30-02:00"}};
  for (const auto& c : casos) {
    AmbienteNacional a;
    auto& tz = a.c.Configuracoes().WebServices().TimeZoneConf;
    tz.setModoDeteccao(c.modo);
    if (*c.manual) tz.setTimeZoneStr(c.manual);
    auto& nota = a.c.NotasFiscais().New();
    nfse_teste::PreencherRps(nota.NFSe, "15");
    nota.NFSe.IdentificacaoRps.Serie = "1";
    nota.NFSe.DataEmissao = {{2024, 3, 5}, {10, 20, 30, 0}};
    nota.NFSe.Prestador.Endereco.UF = c.uf;
    a.c.Emitir("", meAutomatico, false);
    EXPECT_EQ(a.servico.erroSchema, "") << c.uf;
    EXPECT_NE(a.servico.dps.find(std::string("<dhEmi>") + c.esperado + "</dhEmi>"), std::string::npos)
        << c.uf << " " << c.manual << "\n" << a.servico.dps;
  }
}

// An answer that carries no NFS-e still gives its identifiers, and says that none came.
TEST(PadraoNacional, RespostaSemNotaDaX203) {
  AmbienteNacional a;
  a.servico.semNfse = true;
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "15");
  nota.NFSe.IdentificacaoRps.Serie = "1";
  a.c.Emitir("", meAutomatico, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 1u);
  EXPECT_EQ(e.Erros[0].Codigo, "X203");
  EXPECT_FALSE(e.Sucesso);
  EXPECT_EQ(e.Link, a.servico.chave);
  EXPECT_EQ(e.idNota, "DPS150530421122233300018100001000000000000015");  // from "idDps"
  EXPECT_EQ(e.Data.date, (rtl::Date{2024, 3, 5}));
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "");
}

// A series the schema's pattern lets through but the service refuses never leaves.
TEST(PadraoNacional, SerieDaDpsSoDeZerosRecusada) {
  for (const std::string serie : {"0", "00000", "", "ABC", "123456"}) {
    AmbienteNacional a;
    auto& nota = a.c.NotasFiscais().New();
    nfse_teste::PreencherRps(nota.NFSe, "15");
    nota.NFSe.IdentificacaoRps.Serie = serie;
    a.c.Emitir("", meAutomatico, false);
    const auto& e = a.c.WebService().Emite;
    ASSERT_EQ(e.Erros.Count(), 1u) << serie;
    EXPECT_EQ(e.Erros[0].Codigo, "X201") << serie;
    EXPECT_EQ(a.servico.dps, "") << serie;
  }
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
    EXPECT_EQ(a.c.WebService().ConsultaNFSeporRps.Erros[0].Codigo, ruim.empty() ? "X126" : "X102");
    EXPECT_EQ(a.servico.consultado, "");
  }
}

// Each kind of event request is valid under the schema, signed, and sent to its note's
// address; the registered event comes back into the response.
TEST(PadraoNacional, EventosValidosAssinadosERegistrados) {
  struct Caso {
    TtpEvento tipo;
    const char* filho;
  } casos[] = {{teCancelamento, "<cMotivo>1</cMotivo><xMotivo>Erro na emissao</xMotivo>"},
               {teCancelamentoSubstituicao, "<cMotivo>01</cMotivo><xMotivo>Erro na emissao</xMotivo><chSubstituta>"},
               {teConfirmacaoTomador, "<xDesc>Confirmação do Tomador</xDesc></e203202>"},
               {teRejeicaoTomador, "<infRej><cMotivo>1</cMotivo>"}};
  for (const auto& c : casos) {
    AmbienteNacional a;
    a.c.Configuracoes().WebServices().setUF("PA");
    a.c.Configuracoes().WebServices().TimeZoneConf.setModoDeteccao(fiscal::tzPCN);
    TInfEvento inf;
    auto& p = inf.pedRegEvento;
    p.tpAmb = 2;
    p.verAplic = "Vorlen";
    p.dhEvento = {{2024, 3, 6}, {8, 59, 0, 0}};
    p.chNFSe = a.servico.chave;
    p.nPedRegEvento = 1;
    p.tpEvento = c.tipo;
    p.cMotivo = 1;
    p.xMotivo = "Erro na emissao";
    p.chSubstituta = "15053042211222333000181000000000000201234567890123";
    a.c.EnviarEvento(inf);
    const auto& r = a.c.WebService().EnviarEvento;
    const std::string codigo = tpEventoToStr(c.tipo);
    ASSERT_EQ(r.Erros.Count(), 0u) << codigo << ": " << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
    EXPECT_EQ(a.servico.erroSchemaEvento, "") << codigo;
    EXPECT_TRUE(a.servico.eventoAssinado) << codigo;
    ASSERT_EQ(a.servico.caminhos.size(), 1u);
    EXPECT_EQ(a.servico.caminhos[0], "/SefinNacional/nfse/" + a.servico.chave + "/eventos");
    EXPECT_NE(a.servico.evento.find("<" + codigo + "><xDesc>" + tpEventoToDesc(c.tipo) + "</xDesc>"), std::string::npos)
        << a.servico.evento;
    EXPECT_NE(a.servico.evento.find(c.filho), std::string::npos) << a.servico.evento;
    EXPECT_NE(a.servico.evento.find("<dhEvento>2024-03-06T08:59:00-03:00</dhEvento>"), std::string::npos)
        << a.servico.evento;
    EXPECT_NE(a.servico.evento.find("<CNPJAutor>" + nfse_teste::Certs().cnpj + "</CNPJAutor>"), std::string::npos);
    EXPECT_EQ(r.InfEvento.pedRegEvento.ID, a.servico.chave + codigo.substr(1) + "001");
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.idEvento, a.servico.chave + codigo.substr(1) + "001");
    EXPECT_EQ(r.tpEvento, c.tipo);
    EXPECT_EQ(r.nSeqEvento, 1);
    EXPECT_EQ(r.idNota, a.servico.chave);
    EXPECT_EQ(r.Data.date, (rtl::Date{2024, 3, 6}));
  }
}

// A key goes into the address only as its 50 digits; an NSU only as a number.
TEST(PadraoNacional, ChavesNoEnderecoSoComDigitos) {
  AmbienteNacional a;
  const std::string ruins[] = {"", "1505304/../../parametros_municipais/1", a.servico.chave.substr(1),
                               a.servico.chave + "?x=1"};
  for (const auto& chave : ruins) {
    TInfEvento inf;
    inf.pedRegEvento.chNFSe = chave;
    a.c.EnviarEvento(inf);
    ASSERT_EQ(a.c.WebService().EnviarEvento.Erros.Count(), 1u) << chave;
    EXPECT_EQ(a.c.WebService().EnviarEvento.Erros[0].Codigo, chave.empty() ? "X004" : "X118") << chave;
    a.c.ConsultarEvento(chave);
    ASSERT_EQ(a.c.WebService().ConsultarEvento.Erros.Count(), 1u) << chave;
    EXPECT_EQ(a.c.WebService().ConsultarEvento.Erros[0].Codigo, "X118");
    a.c.ConsultarNFSePorChave(chave);
    ASSERT_EQ(a.c.WebService().ConsultaNFSe.Erros.Count(), 1u) << chave;
    EXPECT_EQ(a.c.WebService().ConsultaNFSe.Erros[0].Codigo, "X118");
    if (!chave.empty()) {
      a.c.ConsultarDFe(chave);
      ASSERT_EQ(a.c.WebService().ConsultarDFe.Erros.Count(), 1u) << chave;
    }
  }
  a.c.ConsultarDFe(-5);
  EXPECT_EQ(a.c.WebService().ConsultarDFe.Erros.Count(), 1u);
  a.c.ConsultarParametros(pmBeneficios, "01.07", {{2024, 3, 1}, {}}, "12/../x");
  EXPECT_EQ(a.c.WebService().ConsultarParam.Erros.Count(), 1u);
  EXPECT_TRUE(a.servico.caminhos.empty());
}

TEST(PadraoNacional, ConsultasDeEventosPorNotaTipoESequencia) {
  struct Caso {
    TtpEvento tipo;
    int sequencia;
    std::string sufixo;
    TtpEvento lido;
  } casos[] = {{teNenhum, -1, "/eventos", teCancelamento},
               {teCancelamentoSubstituicao, -1, "/eventos/105102", teCancelamentoSubstituicao},
               {teCancelamento, 2, "/eventos/101101/002", teCancelamento}};
  for (const auto& c : casos) {
    AmbienteNacional a;
    if (c.tipo == teNenhum)
      a.c.ConsultarEvento(a.servico.chave);
    else
      a.c.ConsultarEvento(a.servico.chave, c.tipo, c.sequencia);
    const auto& r = a.c.WebService().ConsultarEvento;
    ASSERT_EQ(r.Erros.Count(), 0u) << c.sufixo << ": " << r.Erros[0].Descricao;
    ASSERT_EQ(a.servico.caminhos.size(), 1u);
    EXPECT_EQ(a.servico.caminhos[0], "/SefinNacional/nfse/" + a.servico.chave + c.sufixo);
    ASSERT_EQ(r.Resumos.Count(), 1u);
    EXPECT_EQ(r.Resumos[0].ChaveDFe, a.servico.chave);
    EXPECT_EQ(r.Resumos[0].TipoDoc, "Evento de " + tpEventoToDesc(c.lido));
    EXPECT_EQ(r.tpEvento, c.lido) << c.sufixo;
    EXPECT_EQ(r.idNota, a.servico.chave);
  }
}

TEST(PadraoNacional, NotaPorChaveEmXmlOuPdf) {
  AmbienteNacional a;
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "15");
  a.c.ConsultarNFSePorChave(a.servico.chave);
  const auto& r = a.c.WebService().ConsultaNFSe;
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(0), "/SefinNacional/nfse/" + a.servico.chave);
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u) << "the NFS-e goes into the note of its DPS";
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "915");
  EXPECT_EQ(r.Data.date, (rtl::Date{2024, 3, 5}));

  TInfConsultaNFSe pdf;
  pdf.tpConsulta = tcPorChave;
  pdf.tpRetorno = trPDF;
  pdf.ChaveNFSe = a.servico.chave;
  a.c.ConsultarNFSeGenerico(pdf);
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(1), "/SefinNacional/danfse/" + a.servico.chave);
  auto& conf = a.c.Configuracoes();
  const auto arquivo = std::filesystem::path(conf.Arquivos().GetPathNFSe({}, conf.Geral().Emitente.CNPJ)) /
                       (a.servico.chave + "-nfse.pdf");
  EXPECT_EQ(testing_support::readFile(arquivo), Nacional::kPdf);
}

TEST(PadraoNacional, DistribuicaoPorNsuEPorChave) {
  AmbienteNacional a;
  a.c.ConsultarDFe(40);
  const auto& r = a.c.WebService().ConsultarDFe;
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(0), "/SefinNacional/DFe/40");
  EXPECT_EQ(r.Situacao, "DOCUMENTOS_LOCALIZADOS");
  ASSERT_EQ(r.Resumos.Count(), 2u);
  EXPECT_EQ(r.Resumos[0].NSU, 41);
  EXPECT_EQ(r.Resumos[0].TipoDoc, "NFSE");
  EXPECT_EQ(r.Resumos[1].NSU, 42);
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "916");
  EXPECT_EQ(r.tpEvento, teCancelamento);
  EXPECT_EQ(r.Data.date, (rtl::Date{2024, 3, 6}));  // the last document's processing

  // A second distribution of the same NFS-e lands in the note that has it.
  a.c.ConsultarDFe(a.servico.chave);
  EXPECT_EQ(a.servico.caminhos.at(1), "/SefinNacional/NFSe/" + a.servico.chave + "/Eventos");
  EXPECT_EQ(a.c.NotasFiscais().Count(), 1u);
}

TEST(PadraoNacional, ParametrosMunicipais) {
  TNFSeConsultarParamResponse r;
  r.CodigoMunicipio = 1505304;
  r.CodigoServico = "010701000";
  r.Competencia = {{2024, 3, 1}, {}};
  r.NumeroBeneficio = "150530401";
  const std::pair<TParamMunic, std::string> caminhos[] = {
      {pmAliquota, "/01.07.01.000/03-01-2024/aliquota"},
      {pmHistoricoAliquota, "/01.07.01.000/historicoaliquotas"},
      {pmConvenio, "/convenio"},
      {pmRegimesEspeciais, "/01.07.01.000/03-01-2024/regimes_especiais"},
      {pmRetencoes, "/03-01-2024/retencoes"},
      {pmBeneficios, "/150530401/03-01-2024/beneficio"}};
  for (const auto& [tipo, sufixo] : caminhos) {
    r.tpParamMunic = tipo;
    EXPECT_EQ(CaminhoParametros(r), "/parametros_municipais/1505304" + sufixo);
  }

  AmbienteNacional a;
  a.c.ConsultarParametros(pmAliquota, "01.07.01.000", {{2024, 3, 1}, {}}, "");
  const auto& p = a.c.WebService().ConsultarParam;
  ASSERT_EQ(p.Erros.Count(), 0u) << p.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(0), "/SefinNacional/parametros_municipais/1505304/01.07.01.000/03-01-2024/aliquota");
  const std::vector<std::string> esperado = {"Mensagem: Parametros localizados",
                                             "Alíquota: 2.5",
                                             "Data Inicial: 01/01/2024 00:00:00",
                                             "Aderente ao Ambiente Nacional: 1",
                                             "Aderente ao Emissor Nacional: 1",
                                             "Aderente ao MAN: 0",
                                             "orig Cad: 1",
                                             "Permite Aproveitameto de Créditos: false"};
  EXPECT_EQ(p.Parametros, esperado);
  EXPECT_EQ(p.Data.date, (rtl::Date{2024, 3, 5}));
}

TEST(PadraoNacional, CompactacaoIdaEVolta) {
  const std::string texto = "<DPS>São José</DPS>";
  EXPECT_EQ(DescompactarGZip(CompactarGZip(texto)), texto);
  EXPECT_THROW(DescompactarGZip("nao e gzip"), fiscal::ERUDaDFeException);
}

}  // namespace
}  // namespace nfse
