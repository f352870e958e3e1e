// The rows of ISSDSF and Siat (nfse/provedores/ISSDSF.cpp): flat RPS documents with their
// SHA-1 key text, messages in the "lote" namespace under the prefix ns1, each in
// "mensagemXml" of a "lot:" operation without action (in CDATA; escaped for Siat).
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kServico = "http://proces.wsnfe2.dsfnet.com.br";
const std::string kIni = std::string("HomNameSpace=") + kServico;
constexpr const char* kRaizLote =
    "<ns1:ReqEnvioLoteRPS xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\" xmlns:tipos=\"http://localhost:8080/WsNFe2/tp\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://localhost:8080/WsNFe2/lote "
    "http://localhost:8080/WsNFe2/xsd/ReqEnvioLoteRPS.xsd\">";

// What the layout requires that the test company's RPS leaves empty: the issuer's name,
// the activity, the RPS date, one item.
void RpsCompleto(nfse::TNFSe& n) {
  n.Prestador.RazaoSocial = "AUTO PECAS TESTE";
  n.Prestador.Endereco.xMunicipio = "Amparo";
  n.Prestador.Contato.Telefone = "(19) 3807-1234";
  n.Tomador.Endereco.xMunicipio = "Amparo";
  n.Tomador.Contato.Email = "joao@cliente.example";
  n.Tomador.IdentificacaoTomador.InscricaoMunicipal = "9876543";
  n.OutrasInformacoes = "Pedido 55";
  n.Tomador.Contato.Telefone = "(019) 3807-1234";
  n.Servico.CodigoCnae = "4520001";
  n.DataEmissaoRps = n.DataEmissao;
  n.Servico.Tributacao = nfse::ttTributavel;
  n.IdentificacaoRps.Serie.clear();  // the service's one series, "NF"
  auto& i = n.Servico.ItemServico.New();
  i.Descricao = "Troca de oleo";
  i.Quantidade = nfse::D("1");
  i.ValorUnitario = i.ValorTotal = nfse::D("1000");
}

LinhaProvedor DSF(const std::string& nome, std::string operacao, const std::string& soap, std::string raiz,
                  const std::string& resposta) {
  LinhaProvedor l;
  l.nome = "ISSDSF" + nome;
  l.provedor = "ISSDSF";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "mensagemXml";
  l.raiz = std::move(raiz);
  l.resposta = "ISSDSF/" + resposta;
  l.ini = kIni;
  l.pastaSchemas = "DSF";
  l.ajustarRps = RpsCompleto;
  l.inscricaoMunicipal = "1234567";
  l.protocolo = "4711";
  l.trechosEnvelope = {"<lot:" + soap + "><mensagemXml><![CDATA[<ns1:", std::string("xmlns:lot=\"") + kServico + "\""};
  return l;
}
LinhaProvedor Lote(const std::string& nome = "EnviarLote", const std::string& resposta = "EnviarLoteAssincrono.xml") {
  LinhaProvedor l = DSF(nome, "EnviarLote", "enviar", "ReqEnvioLoteRPS", resposta);
  l.schema = "DSF/ReqEnvioLoteRPS.xsd";
  l.assinados = {"Lote"};
  return l;
}
LinhaProvedor Sincrono(const std::string& nome, const std::string& resposta) {
  LinhaProvedor l = Lote(nome, resposta);
  l.operacao = "EnviarLoteSincrono";
  l.corpo = "enviarSincrono";
  l.trechosEnvelope = {"<lot:enviarSincrono><mensagemXml><![CDATA[<ns1:ReqEnvioLoteRPS"};
  return l;
}
LinhaProvedor PorRps(const std::string& nome, const std::string& resposta) {
  LinhaProvedor l = DSF(nome, "ConsultarNFSePorRps", "consultarNFSeRps", "ReqConsultaNFSeRPS", resposta);
  l.schema = "DSF/ReqConsultaNFSeRPS.xsd";
  l.assinados = {""};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot: its header (the city's SIAFI code, the totals of the items), its Lote with
    // the lot number as Id, each RPS with its hash, the SIAFI codes of the places, the
    // telephones split, series "99" of the service; signed at the Lote.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {std::string(kRaizLote) +
                           "<Cabecalho><CodCidade>6137</CodCidade><CPFCNPJRemetente>11222333000181</CPFCNPJRemetente>"
                           "<RazaoSocialRemetente>",
                       "</RazaoSocialRemetente><transacao>true</transacao><dtInicio>2024-03-05</dtInicio><dtFim>2024-03-05"
                       "</dtFim><QtdRPS>2</QtdRPS><ValorTotalServicos>2000</ValorTotalServicos><ValorTotalDeducoes>0"
                       "</ValorTotalDeducoes><Versao>1</Versao><MetodoEnvio>WS</MetodoEnvio></Cabecalho><Lote Id=\"Lote_0009\">"
                       "<RPS Id=\"Rps_7\"><Assinatura>",
                       "</Assinatura><InscricaoMunicipalPrestador>1234567</InscricaoMunicipalPrestador><RazaoSocialPrestador>"
                       "AUTO PECAS TESTE</RazaoSocialPrestador><TipoRPS>RPS</TipoRPS><SerieRPS>NF</SerieRPS><NumeroRPS>7"
                       "</NumeroRPS><DataEmissaoRPS>2024-03-05T10:00:00</DataEmissaoRPS><SituacaoRPS>N</SituacaoRPS>"
                       "<SeriePrestacao>99</SeriePrestacao>",
                       "<CidadeTomador>6137</CidadeTomador><CidadeTomadorDescricao>Amparo</CidadeTomadorDescricao>",
                       "<CodigoAtividade>452000100</CodigoAtividade><AliquotaAtividade>5</AliquotaAtividade>"
                       "<TipoRecolhimento>A</TipoRecolhimento><MunicipioPrestacao>6137</MunicipioPrestacao>",
                       "<Operacao>A</Operacao><Tributacao>T</Tributacao><ValorPIS>6.50</ValorPIS><ValorCOFINS>0</ValorCOFINS>",
                       "<DDDPrestador>19</DDDPrestador><TelefonePrestador>38071234</TelefonePrestador><DDDTomador>019"
                       "</DDDTomador><TelefoneTomador>38071234</TelefoneTomador>",
                       "<Itens><Item><DiscriminacaoServico>Troca de oleo</DiscriminacaoServico><Quantidade>1</Quantidade>"
                       "<ValorUnitario>1000</ValorUnitario><ValorTotal>1000</ValorTotal><Tributavel>S</Tributavel></Item>"
                       "</Itens></RPS><RPS Id=\"Rps_8\">"};
          l.ausentes = {"<CodigoServico>", "<Deducoes>", "<MotCancelamento>", "SerieRPSSubstituido"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "4711"}};
        }),
    // Values escaped once in the message; an empty series is "NF"; a replaced RPS; a
    // cancelled RPS with its reason; a deduction by subcontracting.
    Com(Lote("EnviarLoteCampos"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            RpsCompleto(n);
            n.Tomador.RazaoSocial = "JOAO & FILHOS <LTDA>";
            n.IdentificacaoRps.Serie.clear();
            n.RpsSubstituido.Numero = "5";
            n.StatusRps = nfse::srCancelado;
            n.MotivoCancelamento = "Valor errado";
            auto& d = n.Servico.Deducao.New();
            d.DeducaoPor = nfse::dpValor;
            d.TipoDeducao = nfse::tdSubEmpreitada;
            d.ValorDeduzir = nfse::D("100");
          };
          l.trechos = {"<RazaoSocialTomador>JOAO &amp; FILHOS &lt;LTDA&gt;</RazaoSocialTomador>",
                       "<SerieRPS>NF</SerieRPS>", "<SituacaoRPS>C</SituacaoRPS><SerieRPSSubstituido>NF</SerieRPSSubstituido>"
                       "<NumeroRPSSubstituido>5</NumeroRPSSubstituido><NumeroNFSeSubstituida>5</NumeroNFSeSubstituida>",
                       "<MotCancelamento>Valor errado</MotCancelamento>",
                       "<Deducoes><Deducao><DeducaoPor>Valor</DeducaoPor><TipoDeducao>Despesas com Subempreitada"
                       "</TipoDeducao><PercentualDeduzir>0</PercentualDeduzir><ValorDeduzir>100</ValorDeduzir></Deducao>"
                       "</Deducoes>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // The synchronous send (the service's default) and the test send take the same lot.
    Com(Sincrono("EnviarLoteSincrono", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "4711"}, {"NumeroNota", "201"}, {"CodigoVerificacao", "AB12CD34"}};
        }),
    Com(Lote("EnviarLoteTeste", "EnviarLoteTeste.xml"),
        [](LinhaProvedor& l) {
          l.operacao = "EnviarLoteTeste";
          l.corpo = "testeEnviar";
          l.trechosEnvelope = {"<lot:testeEnviar><mensagemXml><![CDATA[<ns1:ReqEnvioLoteRPS"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // The errors under "Erros" with their RPS; an answer with alerts only is no success.
    Com(Sincrono("EnviarLoteRecusado", "EnviarLoteRecusado.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "203"}, {"Erro1", "Assinatura do RPS invalida"}}; }),
    Com(Sincrono("EnviarLoteSoAlerta", "EnviarLoteSoAlerta.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Alertas", "101:Lote nao processado ainda"}}; }),
    // Answers that are not the one expected: another reply, an HTML page, one cut short.
    Com(Sincrono("EnviarLoteOutraResposta", "EnviarLoteOutraResposta.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    Com(Sincrono("EnviarLotePaginaHtml", "Html.xml"), [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    // A municipality without the service's namespace is refused before anything is sent.
    Com(Lote("EnviarLoteSemNamespace"),
        [](LinhaProvedor& l) {
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // The lot query names the lot by the number the send was given back.
    Com(DSF("ConsultarLote", "ConsultarLote", "consultarLote", "ReqConsultaLote", "ConsultarLote.xml"),
        [](LinhaProvedor& l) {
          l.schema = "DSF/ReqConsultaLote.xsd";
          l.trechos = {"<Cabecalho><CodCidade>6137</CodCidade><CPFCNPJRemetente>11222333000181</CPFCNPJRemetente>"
                       "<Versao>1</Versao><NumeroLote>4711</NumeroLote></Cabecalho>"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"Links", "201:https://nfse.example/nota?n=201&c=AB12CD34"},
                    {"Data", "2024-03-05 10:00:05"}};
        }),
    Com(DSF("ConsultarLoteSemNota", "ConsultarLote", "consultarLote", "ReqConsultaLote", "ConsultarLoteSemNota.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}}; }),
    Com(DSF("ConsultarLoteCortado", "ConsultarLote", "consultarLote", "ReqConsultaLote", "Cortada.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}}; }),
    // The query by number is the query of a period, which needs its dates.
    Com(DSF("ConsultarNFSePorNumero", "ConsultarNFSePorNumero", "consultarNota", "ReqConsultaNotas", "ConsultarNotas.xml"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X115"}};
        }),
    // The cancellation: the note, its code and the reason, escaped once.
    Com(DSF("Cancelar", "Cancelar", "cancelar", "ReqCancelamentoNFSe", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.schema = "DSF/ReqCancelamentoNFSe.xsd";
          l.assinados = {""};
          l.codigoVerificacao = "AB12CD34";
          l.motivoCancelamento = "Erro & valor";
          l.trechos = {"<Lote><Nota><InscricaoMunicipalPrestador>1234567</InscricaoMunicipalPrestador><NumeroNota>101"
                       "</NumeroNota><CodigoVerificacao>AB12CD34</CodigoVerificacao><MotivoCancelamento>Erro &amp; valor"
                       "</MotivoCancelamento></Nota></Lote>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    Com(DSF("CancelarSemCodigo", "Cancelar", "cancelar", "ReqCancelamentoNFSe", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X117"}};
        }),
    Com(DSF("CancelarRecusado", "Cancelar", "cancelar", "ReqCancelamentoNFSe", "CancelarRecusado.xml"),
        [](LinhaProvedor& l) {
          l.codigoVerificacao = "AB12CD34";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "1305"}};
        }),
    // Siat: the same lot escaped inside "mensagemXml", sent asynchronously by default;
    // the synchronous send it does not offer goes nowhere.
    Com(Lote("EnviarLote", "EnviarLoteAssincrono.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiatEnviarLote";
          l.provedor = "Siat";
          l.trechosEnvelope = {"<lot:enviar><mensagemXml>&lt;ns1:ReqEnvioLoteRPS", "&lt;Lote Id=\"Lote_0009\"&gt;"};
          l.ajustarRps = [](nfse::TNFSe& n) {
            RpsCompleto(n);
            n.Tomador.RazaoSocial = "JOAO & FILHOS";
          };
          l.trechos = {"<RazaoSocialTomador>JOAO &amp; FILHOS</RazaoSocialTomador>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "4711"}};
        }),
    Com(Sincrono("SiatEnviarLoteSincrono", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiatEnviarLoteSincrono";
          l.provedor = "Siat";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSDSF, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// An ISSDSF company in Campinas, every address at `url`.
struct InstalacaoDSF : fiscal_teste::Instalacao {
  explicit InstalacaoDSF(const std::string& url = "https://127.0.0.1:1/nfse") {
    std::ofstream(programa / "RUDaNFSeXServicos.ini")
        << "[3509502]\nNome=Campinas\nUF=SP\nProvedor=ISSDSF\nHomRecepcionar=" << url << "\n" << kIni
        << "\n[3501905]\nNome=Amparo\nUF=SP\nProvedor=\n";
    Preparar(c, dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(3509502);
    c.Configuracoes().Geral().Emitente.InscMun = "1234567";
    c.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/DSF"));
  }
  nfse::TRUDaNFSeX c;
};

std::string MensagemUnica(MunicipioLoopback& m, const std::string& campo = "mensagemXml") {
  const auto p = m.Pedidos();
  return p.size() == 1 ? MensagemDoPedido(p[0], campo) : "(" + std::to_string(p.size()) + " pedidos)";
}

// The note of an RPS, asked with the service's series of the RPS: read into the note of
// the component with that RPS, its SIAFI codes back to IBGE, "<br >" a line break, its
// deduction's "Sub-empreitada" the subcontracting, the link's "&amp;" an "&". A SIAFI code
// that is no number is an error naming its element; a list without notes is X203.
TEST(ISSDSFConsultaPorRps, NotaDoRpsNoComponente) {
  struct Caso {
    const char* resposta;
    bool sucesso;
    const char* erro;
  } casos[] = {{"ISSDSF/ConsultarNFSePorRps.xml", true, ""},
               {"ISSDSF/ConsultarNFSePorRpsSiafiInvalido.xml", false,
                "Erro de Conexão: Node <CidadeTomador> com conteúdo inválido. 61A7"},
               {"ISSDSF/ConsultarNFSePorRpsSemNota.xml", false, "Não foi retornado nenhuma NFSe."}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"));
    municipio.Responder(caso.resposta);
    InstalacaoDSF inst(municipio.Url("/nfse"));
    auto& rps = inst.c.NotasFiscais().New().NFSe;
    PreencherRps(rps, "7");
    rps.IdentificacaoRps.Serie.clear();
    inst.c.ConsultarNFSePorRps("7", "99", "1");
    const auto& r = inst.c.WebService().ConsultaNFSeporRps;
    const std::string mensagem = MensagemUnica(municipio);
    EXPECT_NE(mensagem.find("<Lote><RPSConsulta><RPS><InscricaoMunicipalPrestador>1234567</InscricaoMunicipalPrestador>"
                            "<NumeroRPS>7</NumeroRPS><SeriePrestacao>99</SeriePrestacao></RPS></RPSConsulta></Lote>"),
              std::string::npos)
        << mensagem;
    std::string erros;
    EXPECT_TRUE(fiscal::TSchemaXML(testing_support::CaminhoFonte("nfse/schemas/DSF/ReqConsultaNFSeRPS.xsd")).Validar(mensagem, erros))
        << erros;
    EXPECT_EQ(r.Sucesso, caso.sucesso);
    EXPECT_EQ(r.Erros.Count() ? r.Erros[0].Descricao : "", caso.erro);
    if (!caso.sucesso) continue;
    ASSERT_EQ(inst.c.NotasFiscais().Count(), 1u);
    const auto& n = inst.c.NotasFiscais().Items(0).NFSe;
    EXPECT_EQ(n.Numero, "201");
    EXPECT_EQ(n.CodigoVerificacao, "AB12CD34");
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "3501905");
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "Amparo");
    EXPECT_EQ(n.Tomador.Contato.Telefone, "01938071234");
    EXPECT_EQ(n.Servico.CodigoMunicipio, "3501905");
    EXPECT_EQ(n.OutrasInformacoes, "Troca de oleo\r\ne filtro");
    EXPECT_EQ(n.Link, "https://nfse.example/nota?n=201&c=AB12CD34");
    ASSERT_EQ(n.Servico.Deducao.Count(), 1u);
    EXPECT_EQ(n.Servico.Deducao[0].TipoDeducao, nfse::tdSubEmpreitada);
    EXPECT_EQ(n.Servico.Valores.ValorDeducoes, nfse::D("100"));
    EXPECT_EQ(n.Servico.Valores.ValorServicos, nfse::D("1000"));
    EXPECT_EQ(n.Servico.Valores.ValorIss, nfse::D("50"));
    EXPECT_EQ(n.Servico.Valores.BaseCalculo, nfse::D("900"));
    EXPECT_EQ(n.NaturezaOperacao, nfse::no2);
  }
}

// The notes of a period: both dates required; each note of the answer into the
// component, a deduction written as the writer spells the subcontracting read back as it.
TEST(ISSDSFConsultaPorPeriodo, DatasENotas) {
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"));
  municipio.Responder("ISSDSF/ConsultarNotas.xml");
  InstalacaoDSF inst(municipio.Url("/nfse"));
  nfse::TInfConsultaNFSe i;
  i.tpConsulta = nfse::tcPorNumero;
  i.DataInicial = {{2024, 3, 1}, {}};
  inst.c.ConsultarNFSeGenerico(i);
  EXPECT_EQ(inst.c.WebService().ConsultaNFSe.Erros.Count() ? inst.c.WebService().ConsultaNFSe.Erros[0].Codigo : "", "X116");
  EXPECT_TRUE(municipio.Pedidos().empty());
  i.DataFinal = {{2024, 3, 31}, {}};
  inst.c.ConsultarNFSeGenerico(i);
  const auto& r = inst.c.WebService().ConsultaNFSe;
  EXPECT_TRUE(r.Sucesso) << (r.Erros.Count() ? r.Erros[0].Descricao : "");
  const std::string mensagem = MensagemUnica(municipio);
  EXPECT_NE(mensagem.find("<Cabecalho><CodCidade>6291</CodCidade><CPFCNPJRemetente>11222333000181</CPFCNPJRemetente>"
                          "<InscricaoMunicipalPrestador>1234567</InscricaoMunicipalPrestador><dtInicio>2024-03-01</dtInicio>"
                          "<dtFim>2024-03-31</dtFim><Versao>1</Versao></Cabecalho>"),
            std::string::npos)
      << mensagem;
  std::string erros;
  EXPECT_TRUE(fiscal::TSchemaXML(testing_support::CaminhoFonte("nfse/schemas/DSF/ReqConsultaNotas.xsd")).Validar(mensagem, erros))
      << erros;
  ASSERT_EQ(inst.c.NotasFiscais().Count(), 2u);
  EXPECT_EQ(inst.c.NotasFiscais().Items(0).NFSe.Servico.Deducao[0].TipoDeducao, nfse::tdSubEmpreitada);
}

// The last RPS number the service knows.
TEST(ISSDSFSequencialRps, UltimoRps) {
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"));
  municipio.Responder("ISSDSF/ConsultarSeqRps.xml");
  InstalacaoDSF inst(municipio.Url("/nfse"));
  inst.c.ConsultarSeqRps();
  const auto& r = inst.c.WebService().ConsultarSeqRps;
  EXPECT_TRUE(r.Sucesso) << (r.Erros.Count() ? r.Erros[0].Descricao : "");
  EXPECT_EQ(r.NroUltimoRps, 41);
  EXPECT_EQ(r.IMPrestador, "12345");
  const std::string mensagem = MensagemUnica(municipio);
  EXPECT_NE(mensagem.find("<Cabecalho><CodCid>6291</CodCid><IMPrestador>1234567</IMPrestador><CPFCNPJRemetente>"
                          "11222333000181</CPFCNPJRemetente><Versao>1</Versao></Cabecalho>"),
            std::string::npos)
      << mensagem;
  std::string erros;
  EXPECT_TRUE(fiscal::TSchemaXML(testing_support::CaminhoFonte("nfse/schemas/DSF/ConsultaSeqRps.xsd")).Validar(mensagem, erros))
      << erros;
}

// The RPS's "Assinatura" is the SHA-1, in lower-case hexadecimal, of its key text:
// registration to 11, series to 5 (blanks for none; "NF" in the document), number to 12, RPS date, taxation and
// a blank, situation, retention, services less deductions and deductions in cents to 15,
// the activity to 9 then 10, the taker's document to 14. The note also keeps the
// certificate's RSA-SHA1 of its own key text.
TEST(ISSDSFAssinaturaRps, HashDoTextoEAssinaturaDoCertificado) {
  InstalacaoDSF inst;
  auto& n = inst.c.NotasFiscais().New().NFSe;
  PreencherRps(n, "7");
  RpsCompleto(n);
  n.Servico.Valores.ValorServicos = nfse::D("1500.5");
  n.Servico.Valores.ValorDeducoes = nfse::D("0.5");
  n.Servico.Valores.IssRetido = nfse::stRetencao;
  n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = "1234567";
  inst.c.GerarLote("1");
  const auto& r = inst.c.WebService().Gerar;
  ASSERT_EQ(r.Erros.Count(), 0u) << (r.Erros.Count() ? r.Erros[0].Descricao : "");
  const std::string texto = std::string("00001234567") + "     " + "000000000007" + "20240305" + "T " + "N" + "S" +
                            "000000000150000" + "000000000000050" + "0452000100" + "00012345678909";
  ASSERT_EQ(texto.size(), 94u);
  EXPECT_NE(r.ArquivoEnvio.find("<Assinatura>3ab75453fcecbdca7b482df2e4805a87787a920e</Assinatura>"), std::string::npos)
      << r.ArquivoEnvio;
  const std::string assinado = std::string("00001234567") + "     " + "000000000007" + "20240305" + "T " + "N" + "S" +
                               "000000000150050" + "000000000000050" + "0004520001" + "1" + "00012345678909";
  EXPECT_TRUE(AssinaturaRsaSha1Confere(assinado, inst.c.NotasFiscais().Items(0).NFSe.Assinatura, Certs().clienteCert));
}

}  // namespace
}  // namespace nfse_teste
