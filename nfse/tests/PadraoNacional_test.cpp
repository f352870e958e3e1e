// The national standard against a loopback national REST service: the DPS arrives
// signed, gzip-compressed and Base64-coded in JSON, is validated against the DPS 1.00
// schema and verified with xmlsec1; the NFS-e comes back the same way.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "fiscal/util/Criptografia.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXPadraoNacional.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/testing/caminhos.h"

namespace nfse {
namespace {

// The national service as the tests see it. Each handler takes the mutex, stores what it received
// in the fields below and answers. The tests read those fields without the lock, which works
// because the component's calls have returned by then and nothing else is sending.
struct Nacional {
  fiscal_teste::ServidorHttps s{nfse_teste::Certs().servidorCert, nfse_teste::Certs().servidorChave,
                                nfse_teste::Certs().ca};
  fiscal::TSchemaXML schema{testing_support::CaminhoFonte("nfse/schemas/nacional/v1.00/DPS_v1.00.xsd")};
  fiscal::TSchemaXML schemaEvento{testing_support::CaminhoFonte("nfse/schemas/nacional/v1.00/pedRegEvento_v1.00.xsd")};
  std::mutex m;
  // What the handlers received last: dps and evento are already unpacked, consultado is the
  // identifier as it stood in the address. Empty means that nothing of that kind arrived, and
  // tests use this to prove that a refused call was never sent.
  std::string dps, erroSchema, consultado, evento, erroSchemaEvento;
  // Paths of the event, query, PDF, distribution and parameter calls, in order of arrival. Sending
  // a DPS and asking for one by its identifier are not logged here.
  std::vector<std::string> caminhos;
  // The first two hold xmlsec1's verdict on the last message; semNfse is set by a test to have the
  // note left out of the answer.
  bool assinaturaConfere = false, eventoAssinado = false, semNfse = false;
  // Fifty digits, the length the component insists on before it puts a key into an address.
  const std::string chave = "15053042211222333000181000000000000101234567890123";
  // Small enough to be compared byte for byte with the file the component saves.
  static constexpr const char* kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

  // An NFS-e of the test company for a DPS of that number and series.
  std::string Nfse(const std::string& nDPS, const std::string& serie) const {
    // The note's number is a 9 in front of the DPS number: DPS 15 becomes note 915. It can
    // therefore not be mistaken for the 77 given on issue. The DPS inside carries number and
    // series, which link the note to its RPS.
    return "<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infNFSe Id=\"NFS" + chave +
           "\"><nNFSe>9" + nDPS + "</nNFSe><dhProc>2024-03-05T10:30:00-03:00</dhProc><emit><CNPJ>" + nfse_teste::Certs().cnpj +
           "</CNPJ><xNome>OFICINA</xNome></emit><DPS versao=\"1.00\"><infDPS Id=\"x\">"
           "<serie>" + serie + "</serie><nDPS>" + nDPS + "</nDPS><prest><CNPJ>" + nfse_teste::Certs().cnpj +
           "</CNPJ></prest></infDPS></DPS></infNFSe></NFSe>";
  }
  // The event the service registers for a request (the request inside, when given).
  static std::string Evento(const std::string& id, const std::string& pedido) {
    std::string p = pedido;
    // A declaration is allowed only at the start of a document, so it is cut off before the
    // request is placed inside the event.
    if (p.rfind("<?xml", 0) == 0) p = p.substr(p.find("?>") + 2);
    // Without a request a minimal one is made up. The id is the key, the six-digit event code and
    // a three-digit sequence, so its first 50 characters are the key.
    if (p.empty())
      p = "<pedRegEvento versao=\"1.00\"><infPedReg Id=\"PRE" + id + "\"><chNFSe>" + id.substr(0, 50) +
          "</chNFSe></infPedReg></pedRegEvento>";
    return "<evento xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infEvento Id=\"EVT" + id +
           "\"><nSeqEvento>1</nSeqEvento><dhProc>2024-03-06T09:00:00-03:00</dhProc>" + p + "</infEvento></evento>";
  }

  Nacional() {
    s.server.Post("/SefinNacional/nfse", [this](const httplib::Request& req, httplib::Response& res) {
      // Held for the whole handler, since it reads and writes the shared fields throughout.
      std::lock_guard<std::mutex> g(m);
      const auto j = nlohmann::json::parse(req.body);
      // Undoes the sender's steps in reverse order: Base64 first, then gzip. A missing member
      // makes at() throw, so a wrong body does not pass for an empty DPS.
      dps = DescompactarGZip(fiscal::Base64Decode(j.at("dpsXmlGZipB64").get<std::string>()));
      std::string erros;
      if (!schema.Validar(dps, erros)) erroSchema = erros.empty() ? "invalido" : erros;
      testing_support::TempDir d;
      // xmlsec1 reads files, so the DPS is written to a folder of its own; the temporary stream
      // below is closed before the command runs.
      const auto arq = (d.path() / "dps.xml").string();
      std::ofstream(arq) << dps;
      // The signature refers to the element by its Id. Without a DTD xmlsec1 does not know that
      // this attribute is an identifier, so it is told by --id-attr; otherwise the reference would
      // not be found.
      assinaturaConfere = fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + nfse_teste::Certs().clienteCert +
                                                 " --id-attr:Id http://www.sped.fazenda.gov.br/nfse:infDPS " + arq);
      // Four is the length of the text searched for, so the identifier runs from there to the next
      // quote, with its "DPS" prefix kept.
      const auto a = dps.find("Id=\"") + 4;
      const std::string id = dps.substr(a, dps.find('"', a) - a);
      // The DPS goes into the note just as it arrived, signature and escaped text included;
      // starting at its own tag leaves the XML declaration behind.
      const std::string nfse = "<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infNFSe Id=\"NFS" + chave +
                               "\"><xLocEmi>Oriximina</xLocEmi><nNFSe>77</nNFSe><ambGer>2</ambGer><cStat>100</cStat>"
                               "<dhProc>2024-03-05T10:30:00-03:00</dhProc><valores><vLiq>943.50</vLiq></valores>" +
                               dps.substr(dps.find("<DPS")) + "</infNFSe></NFSe>";
      nlohmann::json r = {{"tipoAmbiente", 2},
                          {"dataHoraProcessamento", "2024-03-05T10:30:00-03:00"},
                          {"idDps", id},
                          {"chaveAcesso", chave},
                          {"nfseXmlGZipB64", fiscal::Base64Encode(CompactarGZip(nfse))}};
      // Only the note is dropped. The identifiers stay, so the component can still report what was
      // registered.
      if (semNfse) r.erase("nfseXmlGZipB64");
      res.status = erroSchema.empty() ? 201 : 400;
      // On a schema error the whole answer is replaced, so no key or note goes out with status
      // 400.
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
      // Emptied for each request, so that a valid event does not inherit the error of an earlier
      // one.
      erroSchemaEvento.clear();
      if (!schemaEvento.Validar(evento, erros)) erroSchemaEvento = erros.empty() ? "invalido" : erros;
      testing_support::TempDir d;
      const auto arq = (d.path() / "evento.xml").string();
      std::ofstream(arq) << evento;
      eventoAssinado = fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + nfse_teste::Certs().clienteCert +
                                              " --id-attr:Id http://www.sped.fazenda.gov.br/nfse:infPedReg " + arq);
      // Seven characters are skipped, the prefix "PRE" among them, which leaves key, code and
      // sequence. Evento puts its own "EVT" in front of the same digits.
      const auto a = evento.find("Id=\"PRE") + 7;
      const std::string id = evento.substr(a, evento.find('"', a) - a);
      nlohmann::json r = {{"dataHoraProcessamento", "2024-03-06T09:00:00-03:00"},
                          {"eventoXmlGZipB64", fiscal::Base64Encode(CompactarGZip(Evento(id, evento)))}};
      if (!erroSchemaEvento.empty()) r = {{"erros", {{{"Codigo", "E1235"}, {"Descricao", erroSchemaEvento}}}}};
      res.status = erroSchemaEvento.empty() ? 201 : 400;
      res.set_content(r.dump(), "application/json");
    });
    // The groups nest: 3 is the event code and 5 the sequence, while 2 and 4 also hold the slash.
    // A sequence can thus appear only after a code.
    s.server.Get(R"(/SefinNacional/nfse/([0-9]+)/eventos(/([0-9]{6})(/([0-9]{3}))?)?)",
                 [this](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard<std::mutex> g(m);
                   caminhos.push_back(req.path);
                   // If no code is asked for, the service answers with a 101101 event, which the
                   // test expects to read as a cancellation.
                   const std::string codigo = req.matches[3].matched ? std::string(req.matches[3]) : "101101";
                   const bool um = req.matches[5].matched;
                   // The returned event has sequence 001 whatever sequence was asked for.
                   std::string xml = fiscal::Base64Encode(CompactarGZip(Evento(chave + codigo + "001", "")));
                   if (um) xml = fiscal::Base64Encode(xml);  // one event comes coded twice
                   nlohmann::json r = {{"dataHoraProcessamento", "2024-03-07T08:00:00-03:00"},
                                       {"eventos", {{{"chaveAcesso", chave}, {"tipoEvento", codigo}, {"arquivoXml", xml}}}}};
                   res.set_content(r.dump(), "application/json");
                 });
    // The pattern has to match the whole path, so an address that goes on with "/eventos" does not
    // end up here.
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
    // Two addresses, by NSU and by key, give the same batch; the logged path is what tells them
    // apart.
    s.server.Get(R"(/SefinNacional/(DFe/[0-9]+|NFSe/[0-9]+/Eventos))", [this](const httplib::Request& req,
                                                                            httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      caminhos.push_back(req.path);
      // One note and one event in a single batch, so the component has to sort the documents by
      // type. Their NSU, 41 and 42, follow the 40 that the test asks with.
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
      // This date is written day first and without an offset, unlike the ISO dates of the other
      // answers, so the component has to read both forms.
      nlohmann::json r = {{"dataHoraProcessamento", "05/03/2024 10:00:00"},
                          {"mensagem", "Parametros localizados"},
                          {"aliquotas", {{"01.07.01.000", {{{"aliq", 2.5}, {"dtIni", "2024-01-01T00:00:00"}}}}}},
                          {"parametrosConvenio", {{"aderenteAmbienteNacional", 1}, {"aderenteEmissorNacional", 1},
                                                  {"aderenteMAN", 0}, {"origCad", 1},
                                                  {"permiteAproveitametoDeCreditos", false}}}};
      res.set_content(r.dump(), "application/json");
    });
    // Accepts any text after the slash, so a malformed identifier would show up in consultado
    // instead of being lost in a 404.
    s.server.Get(R"(/SefinNacional/dps/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> g(m);
      consultado = req.matches[1];
      res.set_content(nlohmann::json{{"chaveAcesso", chave}}.dump(), "application/json");
    });
    // Started once the routes are in place, so no request meets a half-registered service.
    s.Iniciar();
  }
};

// Members are built in the order written: the service first, because the installation needs its
// address, then the installation, then the component that works with it.
struct AmbienteNacional {
  Nacional servico;
  // The two municipal addresses lead nowhere, so only the national service can answer.
  nfse_teste::Instalacao inst{"https://127.0.0.1:1/v2", "https://127.0.0.1:1/v1", servico.s.Url("/SefinNacional")};
  TRUDaNFSeX c;
  AmbienteNacional() {
    nfse_teste::Preparar(c, inst.dir.path());
    // Has to come after Preparar, which sets the folder of the 2.04 municipal schemas.
    c.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/nacional/v1.00"));
    // The municipality file names another provider for 1505304. With this layout the component
    // turns to the national address instead.
    c.Configuracoes().Geral().LayoutNFSe = lnfsPadraoNacionalv1;
    c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  }
};

TEST(PadraoNacional, DpsAssinadoCompactadoEDevolveANota) {
  AmbienteNacional a;
  // Everything below goes through the provider, so without one the test stops here with a clear
  // reason.
  ASSERT_NE(a.c.Provider(), nullptr);
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "15");
  // Replaces the "A1" of PreencherRps, since a series with letters is refused before anything is
  // sent.
  nota.NFSe.IdentificacaoRps.Serie = "1";
  a.c.Emitir("", meAutomatico, false);
  const auto& e = a.c.WebService().Emite;
  // The error text is read only when the check fails, so indexing the first error does no harm
  // with an empty list.
  ASSERT_EQ(e.Erros.Count(), 0u) << e.Erros[0].Codigo << " " << e.Erros[0].Descricao;
  EXPECT_EQ(a.servico.erroSchema, "");
  EXPECT_TRUE(a.servico.assinaturaConfere);
  // The identifier is "DPS", municipality 1505304, the digit 2, the 14 digits of the CNPJ, the
  // series padded to five places and the number padded to fifteen: series 1 and number 15 give
  // 00001 and 000000000000015.
  EXPECT_NE(a.servico.dps.find("Id=\"DPS150530421122233300018100001000000000000015\""), std::string::npos) << a.servico.dps;
  EXPECT_EQ(e.Link, a.servico.chave);
  // Still one note: the answer was read into the note that was sent and not added as a second one.
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);
  const auto& n = a.c.NotasFiscais().Items(0).NFSe;
  EXPECT_EQ(n.Numero, "77");
  // The service writes the Id with the prefix "NFS"; the component keeps only the key.
  EXPECT_EQ(n.infNFSe.ID, a.servico.chave);
  EXPECT_EQ(n.infNFSe.valores.ValorLiquidoNfse, D("943.50"));
  EXPECT_EQ(n.IdentificacaoRps.Numero, "15");
  // Files of the national standard are named by the note's key.
  EXPECT_EQ(std::filesystem::path(a.c.NotasFiscais().Items(0).NomeArq).filename(), a.servico.chave + "-nfse.xml");
}

// The service's note holds the DPS's description as XML escapes it: read back the same.
TEST(PadraoNacional, TextoEscapadoNaNotaVoltaIgual) {
  AmbienteNacional a;
  // Has the characters that XML must escape. The service copies the DPS into its note as raw text,
  // so one escape too many or one missing would come back as a different description.
  const std::string texto = "Kit <Filtro> & oleo \"5W30\"";
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "15");
  nota.NFSe.IdentificacaoRps.Serie = "1";
  nota.NFSe.Servico.Discriminacao = texto;
  a.c.Emitir("", meAutomatico, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 0u) << e.Erros[0].Codigo << " " << e.Erros[0].Descricao;
  EXPECT_TRUE(e.Sucesso);
  EXPECT_EQ(a.servico.erroSchema, "");
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "77");
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Servico.Discriminacao, texto);
}

// dhEmi carries the offset of the provider's state at the moment of issue, by the
// configured detection; the DPS stays schema-valid with each.
TEST(PadraoNacional, DataDeEmissaoComOFusoDoEstado) {
  // In the first three cases the state decides: PA is at -03:00, AM at -04:00 and AC at -05:00. In
  // the last one the manual value wins, although PA alone would give -03:00.
  struct Caso {
    fiscal::TTimeZoneModoDeteccao modo;
    const char *manual, *uf, *esperado;
  } casos[] = {{fiscal::tzPCN, "", "PA", "2024-03-05T10:20:30-03:00"},
               {fiscal::tzPCN, "", "AM", "2024-03-05T10:20:30-04:00"},
               {fiscal::tzPCN, "", "AC", "2024-03-05T10:20:30-05:00"},
               {fiscal::tzManual, "-02:00", "PA", "2024-03-05T10:20:30-02:00"}};
  // A new service and component for each case, so no DPS, error or time zone setting is carried
  // over.
  for (const auto& c : casos) {
    AmbienteNacional a;
    auto& tz = a.c.Configuracoes().WebServices().TimeZoneConf;
    tz.setModoDeteccao(c.modo);
    if (*c.manual) tz.setTimeZoneStr(c.manual);
    auto& nota = a.c.NotasFiscais().New();
    nfse_teste::PreencherRps(nota.NFSe, "15");
    nota.NFSe.IdentificacaoRps.Serie = "1";
    // Taken as local time: the clock stays at 10:20:30 in each case and only the offset behind it
    // changes.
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
  // The service reads this flag while it answers, so it is set before the note is sent.
  a.servico.semNfse = true;
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "15");
  nota.NFSe.IdentificacaoRps.Serie = "1";
  a.c.Emitir("", meAutomatico, false);
  const auto& e = a.c.WebService().Emite;
  // Success is denied although the service answered 201: without the note there is nothing to read
  // into the RPS.
  ASSERT_EQ(e.Erros.Count(), 1u);
  EXPECT_EQ(e.Erros[0].Codigo, "X203");
  EXPECT_FALSE(e.Sucesso);
  EXPECT_EQ(e.Link, a.servico.chave);
  EXPECT_EQ(e.idNota, "DPS150530421122233300018100001000000000000015");  // from "idDps"
  // The day comes from the processing time in the answer, which is present even without a note.
  EXPECT_EQ(e.Data.date, (rtl::Date{2024, 3, 5}));
  // The note stays unnumbered, which shows that nothing was made up from the identifiers.
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "");
}

// A series the schema's pattern lets through but the service refuses never leaves.
TEST(PadraoNacional, SerieDaDpsSoDeZerosRecusada) {
  // Zeros only, nothing, letters, and one digit more than the five places the series has in the
  // identifier.
  for (const std::string serie : {"0", "00000", "", "ABC", "123456"}) {
    AmbienteNacional a;
    auto& nota = a.c.NotasFiscais().New();
    nfse_teste::PreencherRps(nota.NFSe, "15");
    nota.NFSe.IdentificacaoRps.Serie = serie;
    a.c.Emitir("", meAutomatico, false);
    const auto& e = a.c.WebService().Emite;
    ASSERT_EQ(e.Erros.Count(), 1u) << serie;
    EXPECT_EQ(e.Erros[0].Codigo, "X201") << serie;
    // Empty because the refusal comes before the request is sent.
    EXPECT_EQ(a.servico.dps, "") << serie;
  }
}

TEST(PadraoNacional, IdentificadorNaUrlSoComDigitos) {
  AmbienteNacional a;
  const std::string bom = "DPS150530421122233300018100001000000000000015";
  // A well-formed identifier first, to show that the calls below fail because of their text and
  // not because of the set-up.
  a.c.ConsultarDPSPorChave(bom);
  EXPECT_EQ(a.c.WebService().ConsultaNFSeporRps.Erros.Count(), 0u);
  EXPECT_EQ(a.servico.consultado, bom);
  // The first would climb to another path, the second would start a query string, and the third is
  // missing altogether.
  for (const std::string ruim : {"DPS1505304/../../x", "DPS15053042112223330001810000100000000000001?a=1", ""}) {
    // Clears the trace of the good query; otherwise the check that nothing arrived would see the
    // old identifier.
    a.servico.consultado.clear();
    a.c.ConsultarDPSPorChave(ruim);
    ASSERT_EQ(a.c.WebService().ConsultaNFSeporRps.Erros.Count(), 1u) << ruim;
    // A missing identifier and a malformed one have different codes.
    EXPECT_EQ(a.c.WebService().ConsultaNFSeporRps.Erros[0].Codigo, ruim.empty() ? "X126" : "X102");
    EXPECT_EQ(a.servico.consultado, "");
  }
}

// Each kind of event request is valid under the schema, signed, and sent to its note's
// address; the registered event comes back into the response.
TEST(PadraoNacional, EventosValidosAssinadosERegistrados) {
  // The fragment shows how each type writes its reason. The same cMotivo of 1 is "1" for a
  // cancellation and "01" for a replacement, a rejection wraps it in infRej, and a confirmation
  // closes right after its description, without any reason.
  struct Caso {
    TtpEvento tipo;
    const char* filho;
  } casos[] = {{teCancelamento, "<cMotivo>1</cMotivo><xMotivo>Erro na emissao</xMotivo>"},
               {teCancelamentoSubstituicao, "<cMotivo>01</cMotivo><xMotivo>Erro na emissao</xMotivo><chSubstituta>"},
               {teConfirmacaoTomador, "<xDesc>Confirmação do Tomador</xDesc></e203202>"},
               {teRejeicaoTomador, "<infRej><cMotivo>1</cMotivo>"}};
  for (const auto& c : casos) {
    AmbienteNacional a;
    // State and detection mode together fix the -03:00 expected in dhEvento, so the result does
    // not depend on the machine's own zone.
    a.c.Configuracoes().WebServices().setUF("PA");
    a.c.Configuracoes().WebServices().TimeZoneConf.setModoDeteccao(fiscal::tzPCN);
    TInfEvento inf;
    auto& p = inf.pedRegEvento;
    p.tpAmb = 2;
    p.verAplic = "Vorlen";
    p.dhEvento = {{2024, 3, 6}, {8, 59, 0, 0}};
    // From here on each field is filled for each type, also those the type has no use for; the
    // writer has to pick the ones that belong to it.
    p.chNFSe = a.servico.chave;
    p.nPedRegEvento = 1;
    p.tpEvento = c.tipo;
    p.cMotivo = 1;
    p.xMotivo = "Erro na emissao";
    p.chSubstituta = "15053042211222333000181000000000000201234567890123";
    a.c.EnviarEvento(inf);
    const auto& r = a.c.WebService().EnviarEvento;
    // The text form starts with the letter "e", as the element's name does, for example "e203202".
    // The checks of the identifiers drop that letter with substr(1).
    const std::string codigo = tpEventoToStr(c.tipo);
    ASSERT_EQ(r.Erros.Count(), 0u) << codigo << ": " << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
    EXPECT_EQ(a.servico.erroSchemaEvento, "") << codigo;
    EXPECT_TRUE(a.servico.eventoAssinado) << codigo;
    ASSERT_EQ(a.servico.caminhos.size(), 1u);
    // The address is built from the key alone; type and sequence travel inside the message.
    EXPECT_EQ(a.servico.caminhos[0], "/SefinNacional/nfse/" + a.servico.chave + "/eventos");
    EXPECT_NE(a.servico.evento.find("<" + codigo + "><xDesc>" + tpEventoToDesc(c.tipo) + "</xDesc>"), std::string::npos)
        << a.servico.evento;
    EXPECT_NE(a.servico.evento.find(c.filho), std::string::npos) << a.servico.evento;
    EXPECT_NE(a.servico.evento.find("<dhEvento>2024-03-06T08:59:00-03:00</dhEvento>"), std::string::npos)
        << a.servico.evento;
    EXPECT_NE(a.servico.evento.find("<CNPJAutor>" + nfse_teste::Certs().cnpj + "</CNPJAutor>"), std::string::npos);
    // 50 digits of the key, 6 of the event code and 3 of the sequence: nPedRegEvento 1 becomes
    // "001".
    EXPECT_EQ(r.InfEvento.pedRegEvento.ID, a.servico.chave + codigo.substr(1) + "001");
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.idEvento, a.servico.chave + codigo.substr(1) + "001");
    EXPECT_EQ(r.tpEvento, c.tipo);
    EXPECT_EQ(r.nSeqEvento, 1);
    EXPECT_EQ(r.idNota, a.servico.chave);
    // The day the service processed the event, which comes from its answer.
    EXPECT_EQ(r.Data.date, (rtl::Date{2024, 3, 6}));
  }
}

// A key goes into the address only as its 50 digits; an NSU only as a number.
TEST(PadraoNacional, ChavesNoEnderecoSoComDigitos) {
  AmbienteNacional a;
  // Missing, climbing to another path, one digit short, and complete but followed by a query
  // string.
  const std::string ruins[] = {"", "1505304/../../parametros_municipais/1", a.servico.chave.substr(1),
                               a.servico.chave + "?x=1"};
  for (const auto& chave : ruins) {
    TInfEvento inf;
    inf.pedRegEvento.chNFSe = chave;
    a.c.EnviarEvento(inf);
    ASSERT_EQ(a.c.WebService().EnviarEvento.Erros.Count(), 1u) << chave;
    // Sending an event tells a missing key (X004) from a malformed one (X118); the two queries
    // below report X118 for both.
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
  // An NSU counts upwards, so a negative one is refused like a malformed key.
  a.c.ConsultarDFe(-5);
  EXPECT_EQ(a.c.WebService().ConsultarDFe.Erros.Count(), 1u);
  // The benefit number becomes part of the path as well, so it is held to digits too.
  a.c.ConsultarParametros(pmBeneficios, "01.07", {{2024, 3, 1}, {}}, "12/../x");
  EXPECT_EQ(a.c.WebService().ConsultarParam.Erros.Count(), 1u);
  // One check for the whole test: the addresses tried above belong to handlers that log their
  // path, so an empty list means that none of the calls went out.
  EXPECT_TRUE(a.servico.caminhos.empty());
}

TEST(PadraoNacional, ConsultasDeEventosPorNotaTipoESequencia) {
  // A sequence of -1 stands for "not given". The address grows with what is known: nothing, then
  // the code, then the code and the sequence, where 2 is written as 002.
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
    // Without a type the short call is used, which leaves both parts out of the address.
    if (c.tipo == teNenhum)
      a.c.ConsultarEvento(a.servico.chave);
    else
      a.c.ConsultarEvento(a.servico.chave, c.tipo, c.sequencia);
    const auto& r = a.c.WebService().ConsultarEvento;
    ASSERT_EQ(r.Erros.Count(), 0u) << c.sufixo << ": " << r.Erros[0].Descricao;
    ASSERT_EQ(a.servico.caminhos.size(), 1u);
    EXPECT_EQ(a.servico.caminhos[0], "/SefinNacional/nfse/" + a.servico.chave + c.sufixo);
    // In the case with a sequence the event arrives coded twice in Base64, so this also shows that
    // the component unwraps both layers.
    ASSERT_EQ(r.Resumos.Count(), 1u);
    EXPECT_EQ(r.Resumos[0].ChaveDFe, a.servico.chave);
    // The type is taken from the event that came back; in the first case none had been asked for.
    EXPECT_EQ(r.Resumos[0].TipoDoc, "Evento de " + tpEventoToDesc(c.lido));
    EXPECT_EQ(r.tpEvento, c.lido) << c.sufixo;
    EXPECT_EQ(r.idNota, a.servico.chave);
  }
}

TEST(PadraoNacional, NotaPorChaveEmXmlOuPdf) {
  AmbienteNacional a;
  auto& nota = a.c.NotasFiscais().New();
  // Gives the note the RPS number 15, the same as in the DPS of the service's answer. That is why
  // the answer fills this note and does not add another.
  nfse_teste::PreencherRps(nota.NFSe, "15");
  a.c.ConsultarNFSePorChave(a.servico.chave);
  // Refers to the component's own response object, so after the second query below it shows the
  // new result.
  const auto& r = a.c.WebService().ConsultaNFSe;
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(0), "/SefinNacional/nfse/" + a.servico.chave);
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u) << "the NFS-e goes into the note of its DPS";
  // The 9 the service puts in front, then the DPS number 15.
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "915");
  EXPECT_EQ(r.Data.date, (rtl::Date{2024, 3, 5}));

  TInfConsultaNFSe pdf;
  pdf.tpConsulta = tcPorChave;
  // The same query by key, but the requested form of return sends it to the danfse address.
  pdf.tpRetorno = trPDF;
  pdf.ChaveNFSe = a.servico.chave;
  a.c.ConsultarNFSeGenerico(pdf);
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(1), "/SefinNacional/danfse/" + a.servico.chave);
  auto& conf = a.c.Configuracoes();
  // The PDF goes to the folder for the company's notes and is named after the key, as the XML of a
  // note is.
  const auto arquivo = std::filesystem::path(conf.Arquivos().GetPathNFSe({}, conf.Geral().Emitente.CNPJ)) /
                       (a.servico.chave + "-nfse.pdf");
  // The content has to be the same to the byte; a conversion of line ends would already break a
  // PDF.
  EXPECT_EQ(testing_support::readFile(arquivo), Nacional::kPdf);
}

TEST(PadraoNacional, DistribuicaoPorNsuEPorChave) {
  AmbienteNacional a;
  // Asks with the last number known, 40; the batch brings what follows it.
  a.c.ConsultarDFe(40);
  const auto& r = a.c.WebService().ConsultarDFe;
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(0), "/SefinNacional/DFe/40");
  EXPECT_EQ(r.Situacao, "DOCUMENTOS_LOCALIZADOS");
  // Both documents get a summary, but only the NFS-e becomes a note, which is why the count of
  // notes below is 1.
  ASSERT_EQ(r.Resumos.Count(), 2u);
  EXPECT_EQ(r.Resumos[0].NSU, 41);
  EXPECT_EQ(r.Resumos[0].TipoDoc, "NFSE");
  EXPECT_EQ(r.Resumos[1].NSU, 42);
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);
  // The 9 the service puts in front, then the DPS number 16.
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "916");
  EXPECT_EQ(r.tpEvento, teCancelamento);
  EXPECT_EQ(r.Data.date, (rtl::Date{2024, 3, 6}));  // the last document's processing

  // A second distribution of the same NFS-e lands in the note that has it.
  a.c.ConsultarDFe(a.servico.chave);
  // A key leads to another address than an NSU, although the same method name is called.
  EXPECT_EQ(a.servico.caminhos.at(1), "/SefinNacional/NFSe/" + a.servico.chave + "/Eventos");
  EXPECT_EQ(a.c.NotasFiscais().Count(), 1u);
}

TEST(PadraoNacional, ParametrosMunicipais) {
  TNFSeConsultarParamResponse r;
  r.CodigoMunicipio = 1505304;
  // The plain digits are grouped 2-2-2-3 for the address: 010701000 becomes 01.07.01.000.
  r.CodigoServico = "010701000";
  // Written month first in the address: the first of March is 03-01-2024.
  r.Competencia = {{2024, 3, 1}, {}};
  r.NumeroBeneficio = "150530401";
  // Each kind takes only the parts it needs: the agreement none, the retentions the date, the
  // benefits the benefit number and the date, the rates and regimes the service code.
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
  // Here the service code already has its dots, and the address comes out the same as from plain
  // digits.
  a.c.ConsultarParametros(pmAliquota, "01.07.01.000", {{2024, 3, 1}, {}}, "");
  const auto& p = a.c.WebService().ConsultarParam;
  ASSERT_EQ(p.Erros.Count(), 0u) << p.Erros[0].Descricao;
  EXPECT_EQ(a.servico.caminhos.at(0), "/SefinNacional/parametros_municipais/1505304/01.07.01.000/03-01-2024/aliquota");
  // One line of text per value, in the order message, rates, agreement. Dates are turned round to
  // day first, while numbers and booleans are printed as they came. The labels are compared to the
  // letter.
  const std::vector<std::string> esperado = {"Mensagem: Parametros localizados",
                                             "Alíquota: 2.5",
                                             "Data Inicial: 01/01/2024 00:00:00",
                                             "Aderente ao Ambiente Nacional: 1",
                                             "Aderente ao Emissor Nacional: 1",
                                             "Aderente ao MAN: 0",
                                             "orig Cad: 1",
                                             "Permite Aproveitameto de Créditos: false"};
  EXPECT_EQ(p.Parametros, esperado);
  // The answer says 05/03/2024, which is read as the fifth of March and not as the third of May.
  EXPECT_EQ(p.Data.date, (rtl::Date{2024, 3, 5}));
}

// The DPS of a note with one group filled: the group is written as the layout has it, the
// document stays valid under the DPS 1.00 schema, and reading it back restores the group.
TEST(PadraoNacional, GruposDaDpsEscritosValidosELidosDeVolta) {
  // Some of the lambdas below hold it by reference, so it is declared ahead of the table and
  // outlives it.
  const std::string chave = "15053042211222333000181000000000000101234567890123";
  // One group of the DPS: preencher changes a note already filled by PreencherRps, trechos are
  // literal pieces the XML has to contain, and conferir checks the note read back. A piece that
  // spans several elements fixes their order as well as their values.
  struct Caso {
    const char* nome;
    std::function<void(TNFSe&)> preencher;
    std::vector<std::string> trechos;
    std::function<void(const TNFSe&)> conferir;
  };
  const Caso casos[] = {
      {"subst",
       [&](TNFSe& n) {
         n.subst.chSubstda = chave;
         // Written as 99, the code for other reasons, which is why the free text goes along with
         // it.
         n.subst.cMotivo = cmOutros;
         n.subst.xMotivo = "Valor do servico errado";
       },
       {"<subst><chSubstda>" + chave + "</chSubstda><cMotivo>99</cMotivo><xMotivo>Valor do servico errado</xMotivo></subst>"},
       [&](const TNFSe& n) {
         EXPECT_EQ(n.subst.chSubstda, chave);
         EXPECT_EQ(n.subst.cMotivo, cmOutros);
         EXPECT_EQ(n.subst.xMotivo, "Valor do servico errado");
         // The replaced note's number is cut out of its key: the 13 digits from position 23, here
         // 0000000000001.
         EXPECT_EQ(n.NfseSubstituida, chave.substr(23, 13));
         // The key is also added as a line to the additional information, so it can be found there
         // without knowing the group.
         EXPECT_NE(n.OutrasInformacoes.find("Chave da NFSe Substituida: " + chave), std::string::npos);
       }},
      {"toma com endereco nacional e contato",
       [](TNFSe& n) {
         // Only the digits reach the document: 9335441234.
         n.Tomador.Contato.Telefone = "(93) 3544-1234";
         n.Tomador.Contato.Email = "joao@exemplo.com.br";
         n.Tomador.IdentificacaoTomador.InscricaoMunicipal = "998877";
       },
       {"<toma><CPF>12345678909</CPF><IM>998877</IM><xNome>JOAO DA SILVA</xNome><end><endNac><cMun>1505304</cMun>"
        "<CEP>68270000</CEP></endNac><xLgr>Rua B</xLgr><nro>10</nro><xBairro>Centro</xBairro></end>"
        "<fone>9335441234</fone><email>joao@exemplo.com.br</email></toma>"},
       [](const TNFSe& n) {
         const auto& t = n.Tomador;
         EXPECT_EQ(t.IdentificacaoTomador.CpfCnpj, "12345678909");
         EXPECT_EQ(t.IdentificacaoTomador.InscricaoMunicipal, "998877");
         EXPECT_EQ(t.Endereco.CodigoMunicipio, "1505304");
         // The DPS carries just the municipality's code, so the name has to be looked up on
         // reading.
         EXPECT_EQ(t.Endereco.xMunicipio, "Oriximina");
         EXPECT_EQ(t.Endereco.UF, "PA");  // from the municipality table
         EXPECT_EQ(t.Endereco.Bairro, "Centro");
         EXPECT_EQ(t.Contato.Email, "joao@exemplo.com.br");
       }},
      {"toma no exterior",
       [](TNFSe& n) {
         auto& t = n.Tomador;
         // The taker is known by the foreign number alone here; the CPF from PreencherRps is
         // removed so that it does not compete with it.
         t.IdentificacaoTomador.CpfCnpj.clear();
         t.IdentificacaoTomador.Nif = "DE123456789";
         // Clears the whole national address that PreencherRps set, so that no municipality code
         // or post code is left over.
         t.Endereco = {};
         t.Endereco.Endereco = "Hauptstrasse";
         t.Endereco.Numero = "5";
         t.Endereco.Bairro = "Mitte";
         // A numeric country code in the note, two letters in the document: 230 is written as DE
         // and read back as 230.
         t.Endereco.CodigoPais = 230;
         t.Endereco.CEP = "10115";
         t.Endereco.xMunicipio = "Berlin";
         t.Endereco.UF = "Berlin";
       },
       {"<toma><NIF>DE123456789</NIF><xNome>JOAO DA SILVA</xNome><end><endExt><cPais>DE</cPais><cEndPost>10115</cEndPost>"
        "<xCidade>Berlin</xCidade><xEstProvReg>Berlin</xEstProvReg></endExt><xLgr>Hauptstrasse</xLgr>"},
       [](const TNFSe& n) {
         const auto& t = n.Tomador;
         EXPECT_EQ(t.IdentificacaoTomador.Nif, "DE123456789");
         EXPECT_EQ(t.IdentificacaoTomador.CpfCnpj, "");
         EXPECT_EQ(t.Endereco.CodigoPais, 230);
         EXPECT_EQ(t.Endereco.CEP, "10115");
         EXPECT_EQ(t.Endereco.xMunicipio, "Berlin");
       }},
      {"interm e emissao pelo tomador",
       [](TNFSe& n) {
         // With the taker as issuer, the place of issue is the taker's municipality: 1501402, not
         // the provider's 1505304. The provider is then no longer the issuer, and its address is
         // written out.
         n.tpEmit = teTomador;
         n.Tomador.Endereco.CodigoMunicipio = "1501402";
         n.Prestador.Endereco.Endereco = "Av. Nove";
         n.Prestador.Endereco.Numero = "900";
         n.Prestador.Endereco.Bairro = "Centro";
         n.Prestador.Endereco.CodigoMunicipio = "1505304";
         n.Intermediario.Identificacao.CpfCnpj = "11222333000181";
         n.Intermediario.RazaoSocial = "AGENCIA LTDA";
       },
       {"<tpEmit>2</tpEmit><cLocEmi>1501402</cLocEmi>",
        // the provider's address without its post code: the street lines only
        "</IM><end><xLgr>Av. Nove</xLgr><nro>900</nro><xBairro>Centro</xBairro></end><regTrib>",
        "<interm><CNPJ>11222333000181</CNPJ><xNome>AGENCIA LTDA</xNome></interm>"},
       [](const TNFSe& n) {
         EXPECT_EQ(n.tpEmit, teTomador);
         EXPECT_EQ(n.Intermediario.Identificacao.CpfCnpj, "11222333000181");
         EXPECT_EQ(n.Intermediario.RazaoSocial, "AGENCIA LTDA");
         EXPECT_EQ(n.Prestador.Endereco.Endereco, "Av. Nove");
       }},
      {"comExt",
       [](TNFSe& n) {
         auto& c = n.Servico.comExt;
         c.mdPrestacao = mpConsumoBrasil;
         c.vincPrest = vpColigada;
         // Padded to three places, so 36 is written as 036 and read back as the number 36.
         c.tpMoeda = 36;
         // Amounts are written with two decimals: 1234.5 becomes 1234.50.
         c.vServMoeda = D("1234.5");
         c.mecAFComexP = mapsACC;
         // Unknown is a value of its own here: it is written as 00 and not left out.
         c.mecAFComexT = matsDesconhecido;
         c.movTempBens = mtNao;
         c.nRE = "123456789012";
         c.mdic = 1;
       },
       {"<comExt><mdPrestacao>2</mdPrestacao><vincPrest>3</vincPrest><tpMoeda>036</tpMoeda><vServMoeda>1234.50</vServMoeda>"
        "<mecAFComexP>02</mecAFComexP><mecAFComexT>00</mecAFComexT><movTempBens>1</movTempBens><nRE>123456789012</nRE>"
        "<mdic>1</mdic></comExt>"},
       [](const TNFSe& n) {
         const auto& c = n.Servico.comExt;
         EXPECT_EQ(c.mdPrestacao, mpConsumoBrasil);
         EXPECT_EQ(c.vincPrest, vpColigada);
         EXPECT_EQ(c.tpMoeda, 36);
         EXPECT_EQ(c.vServMoeda, D("1234.5"));
         EXPECT_EQ(c.mecAFComexP, mapsACC);
         EXPECT_EQ(c.movTempBens, mtNao);
         EXPECT_EQ(c.nRE, "123456789012");
         EXPECT_EQ(c.mdic, 1);
       }},
      {"lsadppu",
       [](TNFSe& n) { n.Servico.Locacao = {cArrendamento, oPostes, "120", 8}; },
       {"<lsadppu><categ>3</categ><objeto>3</objeto><extensao>120</extensao><nPostes>8</nPostes></lsadppu>"},
       [](const TNFSe& n) {
         EXPECT_EQ(n.Servico.Locacao.categ, cArrendamento);
         EXPECT_EQ(n.Servico.Locacao.objeto, oPostes);
         EXPECT_EQ(n.Servico.Locacao.extensao, "120");
         EXPECT_EQ(n.Servico.Locacao.nPostes, 8);
       }},
      {"obra no exterior",
       [](TNFSe& n) {
         // No municipality code is set, and the address comes out in its foreign form with post
         // code, city and region.
         auto& e = n.ConstrucaoCivil.Endereco;
         e.Endereco = "Calle 9";
         e.Numero = "12";
         e.Bairro = "Centro";
         e.CEP = "C1043";
         e.xMunicipio = "Buenos Aires";
         e.UF = "CABA";
       },
       {"<obra><end><endExt><cEndPost>C1043</cEndPost><xCidade>Buenos Aires</xCidade><xEstProvReg>CABA</xEstProvReg>"
        "</endExt><xLgr>Calle 9</xLgr>"},
       [](const TNFSe& n) {
         const auto& e = n.ConstrucaoCivil.Endereco;
         EXPECT_EQ(e.CEP, "C1043");
         EXPECT_EQ(e.xMunicipio, "Buenos Aires");
         EXPECT_EQ(e.UF, "CABA");
         EXPECT_EQ(e.Endereco, "Calle 9");
       }},
      {"obra pelo codigo",
       [](TNFSe& n) {
         n.ConstrucaoCivil.CodigoObra = "CNO123";
         // Set on purpose next to the code. The expected piece closes right after cObra, which
         // shows that the registration is not written when the code is there.
         n.ConstrucaoCivil.inscImobFisc = "IMOB9";
       },
       {"<obra><cObra>CNO123</cObra></obra>"},
       [](const TNFSe& n) { EXPECT_EQ(n.ConstrucaoCivil.CodigoObra, "CNO123"); }},
      {"atvEvento",
       [](TNFSe& n) {
         auto& e = n.Servico.Evento;
         // The event's name is written in the element desc and comes back from there.
         e.xNome = "Feira de pecas";
         e.dtIni = {{2024, 3, 1}, {}};
         e.dtFim = {{2024, 3, 3}, {}};
         // The hyphen is dropped on writing, so what is read back is 68270000 and not the text set
         // here.
         e.Endereco.CEP = "68270-000";
         e.Endereco.Endereco = "Praca Central";
         e.Endereco.Numero = "1";
         e.Endereco.Bairro = "Centro";
       },
       {"<atvEvento><desc>Feira de pecas</desc><dtIni>2024-03-01</dtIni><dtFim>2024-03-03</dtFim><end><CEP>68270000</CEP>"
        "<xLgr>Praca Central</xLgr>"},
       [](const TNFSe& n) {
         const auto& e = n.Servico.Evento;
         EXPECT_EQ(e.xNome, "Feira de pecas");
         EXPECT_EQ(e.dtFim.date, (rtl::Date{2024, 3, 3}));
         EXPECT_EQ(e.Endereco.CEP, "68270000");
         EXPECT_EQ(e.Endereco.Endereco, "Praca Central");
       }},
      {"explRod",
       [](TNFSe& n) { n.Servico.ExplRod = {cvCaminhao, 3, trDupla, "1", "ABC1234", "A1B2C3D4E5", "X9Y8"}; },
       {"<explRod><categVeic>02</categVeic><nEixos>3</nEixos><rodagem>2</rodagem><sentido>1</sentido><placa>ABC1234</placa>"
        "<codAcessoPed>A1B2C3D4E5</codAcessoPed><codContrato>X9Y8</codContrato></explRod>"},
       [](const TNFSe& n) {
         const auto& r = n.Servico.ExplRod;
         // The document has the code 02; reading has to turn it into the same enumerator.
         EXPECT_EQ(r.categVeic, cvCaminhao);
         EXPECT_EQ(r.nEixos, 3);
         EXPECT_EQ(r.rodagem, trDupla);
         EXPECT_EQ(r.placa, "ABC1234");
         EXPECT_EQ(r.codContrato, "X9Y8");
       }},
      {"infoCompl e codigos do servico",
       [](TNFSe& n) {
         // The first member is left empty and no element is written for it: the group starts with
         // docRef.
         n.Servico.infoCompl = {"", "Pedido 881", "Garantia de 90 dias"};
         n.Servico.CodigoTributacaoMunicipio = "101";
         n.Servico.CodigoNBS = "123456789";
         n.Servico.CodigoInterContr = "OS4471";
         // The country where the service is performed, written in letters like the taker's: 230
         // gives DE.
         n.Servico.CodigoPais = 230;
         n.Servico.ItemListaServico = "140102";  // a national code stays as it is
       },
       {"<cPaisPrestacao>DE</cPaisPrestacao>",
        "<cTribNac>140102</cTribNac><cTribMun>101</cTribMun><xDescServ>Troca de oleo e filtro</xDescServ>"
        "<cNBS>123456789</cNBS><cIntContrib>OS4471</cIntContrib>",
        "<infoCompl><docRef>Pedido 881</docRef><xInfComp>Garantia de 90 dias</xInfComp></infoCompl>"},
       [](const TNFSe& n) {
         EXPECT_EQ(n.Servico.infoCompl.docRef, "Pedido 881");
         EXPECT_EQ(n.Servico.infoCompl.xInfComp, "Garantia de 90 dias");
         EXPECT_EQ(n.Servico.CodigoNBS, "123456789");
         EXPECT_EQ(n.Servico.CodigoInterContr, "OS4471");
         EXPECT_EQ(n.Servico.CodigoPais, 230);
         EXPECT_EQ(n.Servico.ItemListaServico, "140102");
       }},
      {"descontos e percentual de deducao",
       [](TNFSe& n) {
         auto& v = n.Servico.Valores;
         // The received amount stands next to the service amount, which stays at the 1000 of
         // PreencherRps.
         v.ValorRecebido = D("990");
         v.DescontoIncondicionado = D("10");
         v.DescontoCondicionado = D("5.25");
         v.AliquotaDeducoes = D("12.5");
         v.ValorDeducoes = D("40");  // the rate wins
       },
       {"<vServPrest><vReceb>990.00</vReceb><vServ>1000.00</vServ></vServPrest><vDescCondIncond><vDescIncond>10.00"
        "</vDescIncond><vDescCond>5.25</vDescCond></vDescCondIncond><vDedRed><pDR>12.50</pDR></vDedRed>"},
       [](const TNFSe& n) {
         const auto& v = n.Servico.Valores;
         EXPECT_EQ(v.ValorRecebido, D("990"));
         EXPECT_EQ(v.DescontoIncondicionado, D("10"));
         EXPECT_EQ(v.DescontoCondicionado, D("5.25"));
         EXPECT_EQ(v.AliquotaDeducoes, D("12.5"));
         // Zero, because only the rate was written; the 40 set above never reached the document.
         EXPECT_EQ(v.ValorDeducoes, D("0"));
       }},
      {"documentos de deducao",
       [](TNFSe& n) {
         auto& a = n.Servico.Valores.DocDeducao.New();
         // The first document is identified by an NF-e key and the second by the data of a
         // municipal note, so both ways to name a document are covered.
         a.chNFe = "15240311222333000181550010000001231000001234";
         a.tpDedRed = drMateriais;
         a.dtEmiDoc = {{2024, 2, 20}, {}};
         a.vDedutivelRedutivel = D("300");
         a.vDeducaoReducao = D("250.10");
         a.fornec.Identificacao.CpfCnpj = "11222333000181";
         a.fornec.RazaoSocial = "DISTRIBUIDORA SA";
         auto& b = n.Servico.Valores.DocDeducao.New();
         b.NFSeMun = {"1505304", "000000000000123", "AB12"};
         b.tpDedRed = drOutrasDeducoes;
         // The description goes with the type "other deductions", which is written as 99.
         b.xDescOutDed = "Taxa de descarte";
         b.dtEmiDoc = {{2024, 2, 21}, {}};
         b.vDedutivelRedutivel = D("20");
         b.vDeducaoReducao = D("20");
       },
       {"<vDedRed><documentos><docDedRed><chNFe>15240311222333000181550010000001231000001234</chNFe><tpDedRed>2</tpDedRed>"
        "<dtEmiDoc>2024-02-20</dtEmiDoc><vDedutivelRedutivel>300.00</vDedutivelRedutivel><vDeducaoReducao>250.10"
        "</vDeducaoReducao><fornec><CNPJ>11222333000181</CNPJ><xNome>DISTRIBUIDORA SA</xNome></fornec></docDedRed>",
        "<docDedRed><NFSeMun><cMunNFSeMun>1505304</cMunNFSeMun><nNFSeMun>000000000000123</nNFSeMun><cVerifNFSeMun>AB12"
        "</cVerifNFSeMun></NFSeMun><tpDedRed>99</tpDedRed><xDescOutDed>Taxa de descarte</xDescOutDed>"},
       [](const TNFSe& n) {
         const auto& d = n.Servico.Valores.DocDeducao;
         // Stops this case if the count is wrong, as the lines below index both entries.
         ASSERT_EQ(d.Count(), 2u);
         EXPECT_EQ(d[0].chNFe, "15240311222333000181550010000001231000001234");
         EXPECT_EQ(d[0].tpDedRed, drMateriais);
         EXPECT_EQ(d[0].vDeducaoReducao, D("250.10"));
         EXPECT_EQ(d[0].fornec.RazaoSocial, "DISTRIBUIDORA SA");
         EXPECT_EQ(d[0].fornec.Identificacao.CpfCnpj, "11222333000181");
         EXPECT_EQ(d[1].NFSeMun.nNFSeMun, "000000000000123");
         EXPECT_EQ(d[1].tpDedRed, drOutrasDeducoes);
         EXPECT_EQ(d[1].dtEmiDoc.date, (rtl::Date{2024, 2, 21}));
       }},
      {"tributos municipais e federais",
       [](TNFSe& n) {
         // The fields are set in another order than the document needs; the expected piece shows
         // that the writer puts them into the order of the layout.
         auto& m = n.Servico.Valores.tribMun;
         m.tribISSQN = tiImunidade;
         m.tpImunidade = timTemplos;
         m.nBM = "15053040100001";
         m.tpBM = tbReducaoBC;
         m.pRedBCBM = D("20");
         m.nProcesso = "123456789012345678901234567890";
         m.tpSusp = tsProcessoAdm;
         m.pAliq = D("2.5");
         m.tpRetISSQN = trRetidoPeloTomador;
         auto& f = n.Servico.Valores.tribFed;
         f.CST = cst01;
         // The amounts fit together: 0.65% of 1000 is 6.50 and 3% of 1000 is 30.00.
         f.vBCPisCofins = D("1000");
         f.pAliqPis = D("0.65");
         f.pAliqCofins = D("3");
         f.vPis = D("6.5");
         f.vCofins = D("30");
         f.tpRetPisCofins = trpcNaoRetido;
         f.vRetIRRF = D("15");
         f.vRetCSLL = D("10");
         f.vRetCP = D("110");
       },
       {"<tribMun><tribISSQN>2</tribISSQN><BM><tpBM>2</tpBM><nBM>15053040100001</nBM><pRedBCBM>20.00</pRedBCBM></BM>"
        "<exigSusp><tpSusp>2</tpSusp><nProcesso>123456789012345678901234567890</nProcesso></exigSusp><tpImunidade>2"
        "</tpImunidade><pAliq>2.50</pAliq><tpRetISSQN>2</tpRetISSQN></tribMun>",
        "<tribNac><piscofins><CST>01</CST><vBCPisCofins>1000.00</vBCPisCofins><pAliqPis>0.65</pAliqPis><pAliqCofins>3.00"
        "</pAliqCofins><vPis>6.50</vPis><vCofins>30.00</vCofins><tpRetPisCofins>2</tpRetPisCofins></piscofins><vRetCP>"
        "110.00</vRetCP><vRetIRRF>15.00</vRetIRRF><vRetCSLL>10.00</vRetCSLL></tribNac>"},
       [](const TNFSe& n) {
         const auto& v = n.Servico.Valores;
         EXPECT_EQ(v.tribMun.tribISSQN, tiImunidade);
         EXPECT_EQ(v.tribMun.tpImunidade, timTemplos);
         EXPECT_EQ(v.tribMun.nBM, "15053040100001");
         EXPECT_EQ(v.tribMun.pRedBCBM, D("20"));
         EXPECT_EQ(v.tribMun.tpSusp, tsProcessoAdm);
         EXPECT_EQ(v.tribMun.pAliq, D("2.5"));
         // Derived on reading: tax retained by the taker in the municipal group sets the general
         // flag, although PreencherRps had filled in "not retained".
         EXPECT_EQ(v.IssRetido, stRetencao);
         EXPECT_EQ(v.tribFed.CST, cst01);
         EXPECT_EQ(v.tribFed.tpRetPisCofins, trpcNaoRetido);
         // On reading, the federal group also fills the general amounts: vPis, vCofins, vRetIRRF,
         // vRetCSLL and vRetCP become the PIS, COFINS, IR, CSLL and INSS of the note.
         EXPECT_EQ(v.ValorPis, D("6.5"));
         EXPECT_EQ(v.ValorCofins, D("30"));
         EXPECT_EQ(v.ValorIr, D("15"));
         EXPECT_EQ(v.ValorCsll, D("10"));
         EXPECT_EQ(v.ValorInss, D("110"));
       }},
      {"valores dos tributos",
       [](TNFSe& n) {
         // The state's share is not set, but the group needs all three amounts, so it is written
         // as 0.00.
         n.Servico.Valores.totTrib.vTotTribFed = D("80.3");
         n.Servico.Valores.totTrib.vTotTribMun = D("50");
         n.Servico.Valores.totTrib.pTotTribFed = D("8");  // the values win
       },
       {"<totTrib><vTotTrib><vTotTribFed>80.30</vTotTribFed><vTotTribEst>0.00</vTotTribEst><vTotTribMun>50.00"
        "</vTotTribMun></vTotTrib></totTrib>"},
       [](const TNFSe& n) {
         EXPECT_EQ(n.Servico.Valores.totTrib.vTotTribFed, D("80.3"));
         EXPECT_EQ(n.Servico.Valores.totTrib.vTotTribMun, D("50"));
         // The percentage was left out of the document in favour of the amounts, so it reads back
         // as zero.
         EXPECT_EQ(n.Servico.Valores.totTrib.pTotTribFed, D("0"));
       }},
      {"percentuais dos tributos",
       [](TNFSe& n) { n.Servico.Valores.totTrib.pTotTribEst = D("17.5"); },
       {"<totTrib><pTotTrib><pTotTribFed>0.00</pTotTribFed><pTotTribEst>17.50</pTotTribEst><pTotTribMun>0.00"
        "</pTotTribMun></pTotTrib></totTrib>"},
       [](const TNFSe& n) { EXPECT_EQ(n.Servico.Valores.totTrib.pTotTribEst, D("17.5")); }},
      {"percentual do Simples Nacional",
       [](TNFSe& n) {
         n.Servico.Valores.totTrib.indTotTrib = indSim;
         // For a company under Simples Nacional one percentage stands for the whole load, in place
         // of the three shares by level of government.
         n.Servico.Valores.totTrib.pTotTribSN = D("6");
         n.OptanteSN = osnOptanteMEEPP;
         n.RegimeApuracaoSN = raFederaisSN;
       },
       {"<opSimpNac>3</opSimpNac><regApTribSN>2</regApTribSN>", "<totTrib><pTotTribSN>6.00</pTotTribSN></totTrib>"},
       [](const TNFSe& n) {
         EXPECT_EQ(n.Servico.Valores.totTrib.pTotTribSN, D("6"));
         EXPECT_EQ(n.Servico.Valores.totTrib.indTotTrib, indSim);
         EXPECT_EQ(n.OptanteSN, osnOptanteMEEPP);
         EXPECT_EQ(n.RegimeApuracaoSN, raFederaisSN);
       }},
  };
  // Loaded once for the whole table; the cases differ in the note and not in the schema.
  fiscal::TSchemaXML schema{testing_support::CaminhoFonte("nfse/schemas/nacional/v1.00/DPS_v1.00.xsd")};
  for (const auto& c : casos) {
    // Adds the case's name to any failure below, including those raised inside conferir, whose
    // line alone would not tell which case was running.
    SCOPED_TRACE(c.nome);
    // A fresh component for each case, so a group filled in one cannot show up in the next.
    AmbienteNacional a;
    auto& nota = a.c.NotasFiscais().New();
    nfse_teste::PreencherRps(nota.NFSe, "15");
    nota.NFSe.IdentificacaoRps.Serie = "1";
    // Runs after the common filling, so a case can add to it, replace it or clear it.
    c.preencher(nota.NFSe);
    const std::string xml = nota.GerarXML();
    // Alerts are checked apart from the schema, since a value can break a rule of the writer and
    // still be valid XML.
    EXPECT_EQ(nota.Alertas(), "");
    std::string erros;
    EXPECT_TRUE(schema.Validar(xml, erros)) << erros << "\n" << xml;
    for (const auto& t : c.trechos) EXPECT_NE(xml.find(t), std::string::npos) << t << "\n" << xml;
    // An empty note, so whatever conferir finds was read from the document.
    TNFSe lido;
    TtpXML tipo;
    std::string tratado;
    ASSERT_TRUE(a.c.Provider()->LerXML(xml, lido, tipo, tratado));
    // A DPS on its own is recognised as an RPS; only a document with the NFS-e around it counts as
    // a note.
    EXPECT_EQ(tipo, txmlRPS);
    // Reading drops the three letters "DPS", while the note that was written keeps them.
    EXPECT_EQ(lido.InfID.ID, nota.NFSe.InfID.ID.substr(3));
    EXPECT_EQ(lido.IdentificacaoRps.Numero, "15");
    EXPECT_EQ(lido.Servico.Valores.ValorServicos, D("1000"));
    c.conferir(lido);
  }
}

// More than the layout's thousand deduction documents: all are written, and one alert
// says so.
TEST(PadraoNacional, MilDocumentosDeDeducaoNoMaximo) {
  AmbienteNacional a;
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "15");
  // One more than the limit, the smallest number that has to raise the alert.
  for (int i = 0; i < 1001; ++i) {
    auto& d = nota.NFSe.Servico.Valores.DocDeducao.New();
    d.nDoc = "Recibo " + std::to_string(i + 1);
    d.dtEmiDoc = {{2024, 2, 1}, {}};
    d.vDedutivelRedutivel = d.vDeducaoReducao = D("1");
  }
  const std::string xml = nota.GerarXML();
  std::size_t n = 0;
  // Continues one character after the last hit, so each element is counted once.
  for (auto p = xml.find("<docDedRed>"); p != std::string::npos; p = xml.find("<docDedRed>", p + 1)) ++n;
  EXPECT_EQ(n, 1001u);
  // The last document is looked for by name, since the count alone would not show that the one
  // above the limit is there.
  EXPECT_NE(xml.find("<nDoc>Recibo 1001</nDoc>"), std::string::npos);
  EXPECT_NE(nota.Alertas().find("Número de ocorrências maior que o máximo permitido - Máximo 1000"), std::string::npos)
      << nota.Alertas();
}

// An NFS-e read: its own data, the provider from the issuer (not from the embedded DPS),
// the retained tax from the NFS-e's values and the amounts derived from what was read.
TEST(PadraoNacional, NotaLidaComEmitenteEValoresDerivados) {
  AmbienteNacional a;
  const std::string chave = a.servico.chave;
  // The issuer and the provider in the DPS have different CNPJ and telephone numbers, and the base
  // and net amount differ from those that follow from the DPS. Each check below therefore shows
  // which of the two sources was read.
  const std::string nfse =
      "<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infNFSe Id=\"NFS" + chave +
      "\"><xLocEmi>Oriximina</xLocEmi><xLocPrestacao>Oriximina</xLocPrestacao><nNFSe>77</nNFSe><cLocIncid>1505304"
      "</cLocIncid><xLocIncid>Oriximina</xLocIncid><xTribNac>Lubrificacao</xTribNac><verAplic>SN 1.0</verAplic>"
      "<ambGer>2</ambGer><tpEmis>1</tpEmis><procEmi>1</procEmi><cStat>100</cStat><dhProc>2024-03-05T10:30:00-03:00"
      "</dhProc><nDFSe>881</nDFSe><emit><CNPJ>11222333000181</CNPJ><IM>12345</IM><xNome>OFICINA DO ZE</xNome>"
      "<enderNac><xLgr>Av. Nove</xLgr><nro>900</nro><xBairro>Centro</xBairro><cMun>1505304</cMun><UF>PA</UF>"
      "<CEP>68270000</CEP></enderNac><fone>9335441234</fone></emit><valores><vBC>1000.00</vBC><pAliqAplic>5.00"
      "</pAliqAplic><vISSQN>50.00</vISSQN><vLiq>893.50</vLiq><xOutInf>Linha um;linha dois</xOutInf></valores>"
      "<DPS versao=\"1.00\"><infDPS Id=\"DPS150530429999999000191000010000000000000015\"><serie>1</serie><nDPS>15</nDPS>"
      "<prest><CNPJ>99999999000191</CNPJ><fone>9399998888</fone><regTrib><opSimpNac>1</opSimpNac><regEspTrib>0</regEspTrib></regTrib></prest>"
      "<serv><locPrest><cLocPrestacao>1505304</cLocPrestacao></locPrest></serv><valores><vServPrest><vServ>1000.00"
      "</vServ></vServPrest><vDescCondIncond><vDescIncond>40.00</vDescIncond></vDescCondIncond><trib><tribMun>"
      "<tribISSQN>1</tribISSQN><tpRetISSQN>2</tpRetISSQN></tribMun><tribNac><piscofins><CST>01</CST><vPis>6.50</vPis>"
      "</piscofins></tribNac><totTrib><indTotTrib>0</indTotTrib></totTrib></trib></valores></infDPS></DPS></infNFSe>"
      "</NFSe>";
  TNFSe n;
  TtpXML tipo;
  std::string tratado;
  ASSERT_TRUE(a.c.Provider()->LerXML(nfse, n, tipo, tratado));
  // The DPS inside does not mislead the reader: the outer element decides.
  EXPECT_EQ(tipo, txmlNFSe);
  EXPECT_EQ(n.Numero, "77");
  // The national note has no separate verification code, so the key takes that place.
  EXPECT_EQ(n.CodigoVerificacao, chave);
  EXPECT_EQ(n.infNFSe.nDFSe, "881");
  EXPECT_EQ(n.infNFSe.ambGer, agSistemaNacional);
  EXPECT_EQ(n.Servico.MunicipioIncidencia, 1505304);
  EXPECT_EQ(n.Prestador.IdentificacaoPrestador.CpfCnpj, "11222333000181");
  EXPECT_EQ(n.Prestador.RazaoSocial, "OFICINA DO ZE");
  EXPECT_EQ(n.Prestador.Endereco.UF, "PA");
  // The telephone of the issuer is kept in the issuer's own group, apart from the provider's
  // contact below.
  EXPECT_EQ(n.infNFSe.emit.Contato.Telefone, "9335441234");
  EXPECT_EQ(n.Prestador.Contato.Telefone, "9399998888");  // the contact as the DPS gave it
  // A semicolon in the document stands for a line break and is read as one.
  EXPECT_EQ(n.OutrasInformacoes, "Linha um\r\nlinha dois");
  EXPECT_EQ(n.Servico.Valores.IssRetido, stRetencao);
  // The ISS of 50.00 counts as retained because tpRetISSQN in the DPS says that the taker keeps
  // it.
  EXPECT_EQ(n.Servico.Valores.ValorIssRetido, D("50"));
  EXPECT_EQ(n.Servico.Valores.Aliquota, D("5"));
  // Derived from the DPS, 1000 less the unconditional discount of 40, and not copied from the
  // 1000.00 in vBC.
  EXPECT_EQ(n.Servico.Valores.BaseCalculo, D("960"));
  // PIS is the only federal amount in this note, so the sum is 6.50.
  EXPECT_EQ(n.Servico.Valores.RetencoesFederais, D("6.5"));
  // 1000 - 6.50 federal - 50 ISS retained - 40 discount
  EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, D("903.5"));
  // Only the discount lowers the total: 1000 - 40. Retained taxes change the net amount but not
  // this one.
  EXPECT_EQ(n.Servico.Valores.ValorTotalNotaFiscal, D("960"));
  // The net amount as the service stated it stays available here, next to the derived 903.50.
  EXPECT_EQ(n.infNFSe.valores.ValorLiquidoNfse, D("893.5"));
  // The place comes from the document as a bare name; the state is added on reading.
  EXPECT_EQ(n.Servico.MunicipioPrestacaoServico, "Oriximina/PA");
}

TEST(PadraoNacional, CompactacaoIdaEVolta) {
  // The accented letters take more than one byte in UTF-8, so a loss of single bytes would show.
  const std::string texto = "<DPS>São José</DPS>";
  EXPECT_EQ(DescompactarGZip(CompactarGZip(texto)), texto);
  // Data that is not gzip raises the framework's own exception and does not come back as an empty
  // or partial text.
  EXPECT_THROW(DescompactarGZip("nao e gzip"), fiscal::ERUDaDFeException);
}

}  // namespace
}  // namespace nfse
