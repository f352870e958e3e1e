// The rows of Infisc (nfse/provedores/Infisc.cpp): its own "NFS-e" layout (1.00 and 1.01)
// in plain SOAP 1.1 operations in the municipality's namespace; and the ABRASF second
// layout: each operation its own element holding the header and the message as markup,
// without an action; 2.01 in no namespace, 2.03 in the ABRASF service's; the answer
// repaired.
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNsInfisc = "http://infisc.example/ws/";

LinhaProvedor Proprio(std::string versao, std::string operacao, const std::string& elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Infisc" + std::string(versao == "1.00" ? "100" : "101") + operacao;
  l.provedor = "Infisc";
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.campo = elemento;  // the message is what the request element holds
  l.raiz = std::move(raiz);
  l.resposta = "InfiscProprio/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kNsInfisc;
  l.trechosEnvelope = {std::string("xmlns=\"") + kNsInfisc + "\""};
  return l;
}

// The note the reference key's figure is made of: RS, CNPJ 12.345.678/0001-95, model 01,
// series "a", number 15, code 987; one item of 1000.00 with its ISS; other information.
void NotaDoRs(nfse::TNFSe& n) {
  n.Prestador.Endereco.UF = "RS";
  n.Prestador.IdentificacaoPrestador.CpfCnpj = "12.345.678/0001-95";
  n.ModeloNFSe = "01";
  n.SeriePrestacao = "a";
  n.Numero = "15";
  n.cNFSe = 987;
  auto& i = n.Servico.ItemServico.New();
  i.CodServ = "14";
  i.Descricao = "Oleo";
  i.Quantidade = nfse::D("1");
  i.ValorUnitario = i.ValorTotal = i.BaseCalculo = nfse::D("1000");
  i.Aliquota = nfse::D("5");
  i.ValorISS = nfse::D("50");
  n.OutrasInformacoes = std::string(260, 'x');
}

LinhaProvedor Infisc(std::string versao, std::string operacao, const std::string& elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Infisc" + std::string(versao == "2.01" ? "201" : "203") + operacao;
  l.provedor = "Infisc";
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = "\"\"";  // SOAP 1.1's empty action
  l.tipoConteudo = "text/xml";
  l.corpo = elemento;
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.resposta = "Infisc/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // 1.00: the lot of notes unsigned under envioLote version 1.0; each note's reference
    // key of 39 characters; the issuer under emit; the withholding labels; the first 100
    // characters of the text in Observacoes/xInf.
    Com(Proprio("1.00", "EnviarLote", "enviarLoteNotasRequest", "envioLote"),
        [](LinhaProvedor& l) {
          l.ajustarRps = NotaDoRs;
          l.trechos = {"<envioLote versao=\"1.0\"><CNPJ>11222333000181</CNPJ><dhTrans>",
                       "<refNF>43123456780001950100A000000015000000987</refNF>", "<emit><CNPJ>12.345.678/0001-95</CNPJ>",
                       "<Observacoes><xInf>" + std::string(100, 'x') + "</xInf></Observacoes></infNFSe></NFS-e>"};
          l.ausentes = {"<prest>", "<infAdic>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "77"}, {"Situacao", "100"}};
        }),
    // 1.01: the lot signed whole; the issuer under prest; the text in pieces of 250.
    Com(Proprio("1.01", "EnviarLote", "enviarLoteNotasRequest", "envioLote"),
        [](LinhaProvedor& l) {
          l.ajustarRps = NotaDoRs;
          l.assinados = {""};
          l.trechos = {"<infNFSe versao=\"1.1\">", "<prest><CNPJ>", "<cancelada>N</cancelada>",
                       "<infAdic>" + std::string(250, 'x') + "</infAdic><infAdic>xxxxxxxxxx</infAdic></infNFSe>"};
          l.ausentes = {"<emit>", "<Observacoes>", "<natOp>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "77"}};
        }),
    Com(Proprio("1.01", "EnviarLote", "enviarLoteNotasRequest", "envioLote"),
        [](LinhaProvedor& l) {
          l.nome = "Infisc101EnviarLoteRecusado";
          l.resposta = "InfiscProprio/EnviarLoteRecusado.xml";
          l.ajustarRps = NotaDoRs;
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Assinatura invalida"}, {"NumeroLote", ""}};
        }),
    // The lot by its number; each note a summary, the messages of a note in situation 100
    // alerts, those of the others errors.
    Com(Proprio("1.01", "ConsultarLote", "obterCriticaLoteRequest", "pedidoStatusLote"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<pedidoStatusLote versao=\"1.0\"><CNPJ>11222333000181</CNPJ><cLote>9</cLote>"};
          l.lido = {{"Sucesso", "N"}, {"Erro1", "CNPJ do tomador invalido"}, {"Alertas", ":Nota autorizada"},
                    {"Resumos", ":100,:200"}};
        }),
    // 1.00 by range: the numbers alone; the returned note stored as a new note, read from
    // its escaped texts once.
    Com(Proprio("1.00", "ConsultarNFSePorFaixa", "obterLoteNotaFiscalRequest", "pedidoLoteNFSe"),
        [](LinhaProvedor& l) {
          l.trechos = {"<CNPJ>11222333000181</CNPJ><notaInicial>101</notaInicial><notaFinal>101</notaFinal></pedidoLoteNFSe>"};
          l.ausentes = {"emissaoInicial"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}, {"Nota1.Prestador", "11222333000181"},
                    {"Nota1.DataEmissao", "2024-03-05 14:35:00"}, {"Nota1.Itens", "1"}};
        }),
    Com(Proprio("1.00", "ConsultarNFSePorFaixa", "obterLoteNotaFiscalRequest", "pedidoLoteNFSe"),
        [](LinhaProvedor& l) {
          l.nome = "Infisc100ConsultarNFSePorFaixaVazia";
          l.resposta = "InfiscProprio/ConsultarNFSePorFaixaVazia.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Notas", "0"}};
        }),
    // By the note's access key: the returned note stored.
    Com(Proprio("1.01", "ConsultarNFSePorChave", "obterNotaFiscalRequest", "pedidoNFSe"),
        [](LinhaProvedor& l) {
          l.chaveNFSe = "43123456780001950100A000000101000000987";
          l.resposta = "InfiscProprio/ConsultarNFSePorChave.xml";
          l.assinados = {""};
          l.trechos = {"<pedidoNFSe versao=\"1.0\"><CNPJ>11222333000181</CNPJ><chvAcessoNFS-e>"
                       "43123456780001950100A000000101000000987</chvAcessoNFS-e>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    // The cancellation by the note's key and the code.
    Com(Proprio("1.01", "Cancelar", "cancelarNotaFiscalRequest", "pedCancelaNFSe"),
        [](LinhaProvedor& l) {
          l.chaveNFSe = "CH&101";
          l.assinados = {""};
          l.trechos = {"<chvAcessoNFS-e>CH&amp;101</chvAcessoNFS-e><motivo>1</motivo>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "P9"}, {"DescSituacao", "NFS-e Cancelada"},
                    {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // Without the key, or without the code, nothing is sent.
    Com(Proprio("1.01", "Cancelar", "cancelarNotaFiscalRequest", "pedCancelaNFSe"),
        [](LinhaProvedor& l) {
          l.nome = "Infisc101CancelarSemChave";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X118"}};
        }),
    Com(Proprio("1.01", "Cancelar", "cancelarNotaFiscalRequest", "pedCancelaNFSe"),
        [](LinhaProvedor& l) {
          l.nome = "Infisc101CancelarSemCodigo";
          l.chaveNFSe = "CH-101";
          l.codigoCancelamento.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X109"}};
        }),
    // A municipality without the service's namespace is refused before anything is sent.
    Com(Proprio("1.00", "ConsultarNFSePorFaixa", "obterLoteNotaFiscalRequest", "pedidoLoteNFSe"),
        [](LinhaProvedor& l) {
          l.nome = "Infisc100SemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // 2.01: the header without a namespace, as markup beside the lot; no element of the lot
    // in a namespace; each RPS and the lot signed; the RPS number as it stands; the taker's
    // country written.
    Com(Infisc("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.IdentificacaoRps.Numero = n.IdentificacaoRps.Numero == "7" ? "0012" : n.IdentificacaoRps.Numero;
            n.IdentificacaoRps.Serie = "A";
            n.Tomador.Endereco.CodigoPais = 1058;
          };
          l.trechosEnvelope = {"<RecepcionarLoteRps><nfseCabecMsg><cabecalho versao=\"2.01\"><versaoDados>2.01"
                               "</versaoDados></cabecalho></nfseCabecMsg><nfseDadosMsg><EnviarLoteRpsEnvio"};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Rps><IdentificacaoRps><Numero>0012</Numero><Serie>A</Serie>", "<CodigoPais>1058</CodigoPais>"};
          l.ausentes = {"xmlns=\"http://nfse.abrasf.org.br\"", "xmlns=\"http://www.abrasf.org.br/nfse.xsd\""};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "INF-77"}};
        }),
    // "(<Signature>)" in a message reaches the reader as "([Signature])".
    Com(Infisc("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Infisc201EnviarLoteRecusado";
          l.resposta = "Infisc/EnviarLoteRecusado.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E4"}, {"Erro1", "Assinatura invalida ([Signature])"}};
        }),
    // The range query under Infisc's own element, signed; its answer, which ends with an
    // opening tag where its closing one belongs, read after the repair.
    Com(Infisc("2.01", "ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};  // the whole message, which has no Id
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    // 2.03: the header and the messages in the ABRASF service's namespace, the RPS Id of the
    // base form.
    Com(Infisc("2.03", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<nfseCabecMsg><cabecalho versao=\"2.03\" xmlns=\"http://nfse.abrasf.org.br\"><versaoDados>"
                               "2.03</versaoDados></cabecalho></nfseCabecMsg><nfseDadosMsg><EnviarLoteRpsEnvio "
                               "xmlns=\"http://nfse.abrasf.org.br\""};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Rps xmlns=\"http://nfse.abrasf.org.br\">"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "INF-77"}};
        }),
    // The query by RPS signed; the note read from the decoded answer.
    Com(Infisc("2.03", "ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};  // the whole message, which has no Id
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Infisc, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// A component of a municipality that Infisc serves on its own layout, in `versao`.
struct ComponenteInfisc {
  explicit ComponenteInfisc(const std::string& versao) {
    std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
        << "[4305108]\nNome=Caxias do Sul\nUF=RS\nProvedor=Infisc\nVersao=" << versao << "\n";
    Preparar(c, inst.dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(4305108);
  }
  fiscal_teste::Instalacao inst;
  nfse::TRUDaNFSeX c;
};

// What the writer writes the reader reads back, in both versions: the free text, the
// expenses of 1.01 (each nested in its "despesa"), the reference key, the issue date and
// hour, the issuer's regime.
TEST(Infisc, ANoteWrittenIsReadBackWithItsTextAndExpenses) {
  for (const std::string versao : {"1.00", "1.01"}) {
    ComponenteInfisc escrita(versao);
    ASSERT_NE(escrita.c.Provider(), nullptr);
    auto& n = escrita.c.NotasFiscais().New().NFSe;
    PreencherRps(n, "7");
    NotaDoRs(n);
    n.Prestador.Endereco.UF = "rs";
    n.DataEmissao = {{2024, 3, 5}, {14, 35, 0, 0}};
    n.RegimeEspecialTributacao = nfse::retMicroempresarioEmpresaPP;
    n.OutrasInformacoes = "Pedido 55";
    auto& d = n.Despesa.New();
    d.nItemDesp = "1";
    d.xDesp = "Frete";
    d.dDesp = {{2024, 3, 4}, {}};
    d.vDesp = nfse::D("12.5");
    const std::string xml = escrita.c.NotasFiscais().Items(0).GerarXML();

    ComponenteInfisc leitura(versao);
    ASSERT_TRUE(leitura.c.NotasFiscais().LoadFromString(xml, false)) << versao << "\n" << xml;
    const auto& lida = leitura.c.NotasFiscais().Items(0).NFSe;
    EXPECT_EQ(lida.OutrasInformacoes, "Pedido 55") << versao << "\n" << xml;
    EXPECT_EQ(lida.refNF, "-1123456780001950100A000000015000000987") << versao;
    EXPECT_EQ(rtl::toIsoText(lida.DataEmissao), "2024-03-05 14:35:00") << versao;
    EXPECT_EQ(lida.RegimeEspecialTributacao, nfse::retMicroempresarioEmpresaPP) << versao;
    if (versao == "1.01") {
      ASSERT_EQ(lida.Despesa.Count(), 1u) << xml;
      EXPECT_EQ(lida.Despesa[0].xDesp, "Frete");
      EXPECT_EQ(nfse::DecimalCurto(lida.Despesa[0].vDesp), "12.5");
      EXPECT_EQ(rtl::toIsoText(lida.Despesa[0].dDesp), "2024-03-04 00:00:00");
    }
  }
}

// The reader's rules on the service's notes: a document with neither NFS-e nor infNFSe
// is no note; lower-case "s" is no cancellation; an ISS retained by the taker takes the
// taker's municipality; the 1.00 withholding name before its 1.01 one; a det without serv
// adds nothing.
TEST(Infisc, ReadsTheServiceNotesByItsRules) {
  ComponenteInfisc c("1.01");
  EXPECT_THROW(c.c.NotasFiscais().LoadFromString("<NFS-e><outra/></NFS-e>", false), std::exception);

  const std::string nota =
      "<NFS-e><infNFSe><Id><nNFS-e>9</nNFS-e><cancelada>s</cancelada></Id><TomS><CNPJ>44555666000177</CNPJ><ender>"
      "<cMun>4305108</cMun></ender></TomS><det><serv><cServ>1</cServ><vRetLei10833-PIS-PASEP>1.50</vRetLei10833-PIS-PASEP>"
      "<vRetPISPASEP>9.99</vRetPISPASEP></serv></det><det/><det><serv><cServ>2</cServ><vRetPISPASEP>2.00</vRetPISPASEP>"
      "</serv></det><total><ISS><vSTISS>5.00</vSTISS></ISS></total></infNFSe></NFS-e>";
  ComponenteInfisc l("1.01");
  ASSERT_TRUE(l.c.NotasFiscais().LoadFromString(nota, false));
  const auto& n = l.c.NotasFiscais().Items(0).NFSe;
  EXPECT_EQ(n.SituacaoNfse, nfse::snNormal);
  EXPECT_EQ(n.Servico.Valores.IssRetido, nfse::stRetencao);
  EXPECT_EQ(n.Servico.MunicipioIncidencia, 4305108);
  ASSERT_EQ(n.Servico.ItemServico.Count(), 2u);
  EXPECT_EQ(nfse::DecimalCurto(n.Servico.ItemServico[0].ValorPIS), "1.5");
  EXPECT_EQ(nfse::DecimalCurto(n.Servico.ItemServico[1].ValorPIS), "2");
}

}  // namespace
}  // namespace nfse_teste
