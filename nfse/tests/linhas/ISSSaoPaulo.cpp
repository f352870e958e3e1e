// The rows of ISSSaoPaulo (nfse/provedores/ISSSaoPaulo.cpp): flat messages signed whole,
// each RPS with its RSA-SHA1 key signature, on SOAP 1.1 operations that carry the schema
// version and the message escaped.
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs = "http://www.prefeitura.sp.gov.br/nfe";
const std::string kIni = std::string("HomNameSpace=") + kNs + "\nHomXMLNameSpace=" + kNs;

LinhaProvedor SP(const std::string& nome, std::string operacao, const std::string& acao, std::string corpo,
                 std::string raiz, const std::string& resposta) {
  LinhaProvedor l;
  l.nome = "ISSSaoPaulo" + nome;
  l.provedor = "ISSSaoPaulo";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = std::string(kNs) + "/ws/" + acao;
  l.tipoConteudo = "text/xml";
  l.corpo = std::move(corpo);
  l.campo = "MensagemXML";
  l.raiz = std::move(raiz);
  l.assinados = {""};
  l.resposta = "ISSSaoPaulo/" + resposta;
  l.ini = kIni;
  l.pastaSchemas = "PAULISTANA";
  return l;
}

LinhaProvedor Lote(const std::string& nome = "EnviarLote", const std::string& resposta = "EnviarLote.xml") {
  return SP(nome, "EnviarLote", "envioLoteRPS", "EnvioLoteRPSRequest", "PedidoEnvioLoteRPS", resposta);
}
LinhaProvedor PorNumero(const std::string& nome, const std::string& resposta) {
  LinhaProvedor l = SP(nome, "ConsultarNFSePorNumero", "consultaNFe", "ConsultaNFeRequest", "PedidoConsultaNFe", resposta);
  l.schema = "PAULISTANA/PedidoConsultaNFe_v02.xsd";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot: its header with the emitter, the dates and totals of its RPS (1000 + 1000
    // written 2000), each RPS of no namespace with its key signature; the version and the
    // message escaped in the request; the whole message signed.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<nfe:VersaoSchema>1</nfe:VersaoSchema><nfe:MensagemXML>&lt;PedidoEnvioLoteRPS xmlns=\"",
                               std::string("xmlns:nfe=\"") + kNs + "\""};
          l.trechos = {std::string("<PedidoEnvioLoteRPS xmlns=\"") + kNs +
                           "\"><Cabecalho xmlns=\"\" Versao=\"1\"><CPFCNPJRemetente><CNPJ>11222333000181</CNPJ>"
                           "</CPFCNPJRemetente><transacao>true</transacao><dtInicio>2024-03-05</dtInicio><dtFim>2024-03-05"
                           "</dtFim><QtdRPS>2</QtdRPS><ValorTotalServicos>2000</ValorTotalServicos><ValorTotalDeducoes>0"
                           "</ValorTotalDeducoes></Cabecalho><RPS xmlns=\"\"><Assinatura>",
                       "</Assinatura><ChaveRPS><InscricaoPrestador>12345</InscricaoPrestador><SerieRPS>A1</SerieRPS>"
                       "<NumeroRPS>7</NumeroRPS></ChaveRPS><TipoRPS>RPS</TipoRPS><DataEmissao>2024-03-05</DataEmissao>"
                       "<StatusRPS>N</StatusRPS><TributacaoRPS>T</TributacaoRPS><ValorServicos>1000</ValorServicos>"
                       "<ValorDeducoes>0</ValorDeducoes><ValorPIS>6.50</ValorPIS><CodigoServico>1401</CodigoServico>"
                       "<AliquotaServicos>0.05</AliquotaServicos><ISSRetido>false</ISSRetido><CPFCNPJTomador><CPF>"
                       "12345678909</CPF></CPFCNPJTomador><RazaoSocialTomador>JOAO DA SILVA</RazaoSocialTomador>"
                       "<EnderecoTomador><Logradouro>Rua B</Logradouro><NumeroEndereco>10</NumeroEndereco><Bairro>Centro"
                       "</Bairro><Cidade>3501905</Cidade><UF>SP</UF><CEP>13900000</CEP></EnderecoTomador>"
                       "<Discriminacao>Troca de oleo e filtro</Discriminacao></RPS>",
                       "<NumeroRPS>8</NumeroRPS>"};
          l.ajustarRps = [](nfse::TNFSe& n) { n.Tomador.Endereco.CEP = "13900-000"; };
          l.ausentes = {"<MunicipioPrestacao>", "<CPFCNPJIntermediario>", "<?xml", "\n"};
          // The alert without a description is no alert.
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "4711"}, {"Situacao", "true"}, {"NumeroNota", "201"},
                    {"CodigoVerificacao", "ABCD1234"}, {"Alertas", ""}};
        }),
    // Texts escaped once in the message (and once more inside the request); line breaks
    // written "|"; a rate of 2.5 % as 0.025; taxation outside the municipality names the
    // place of the service; an intermediary with its CNPJ; lot totals with cents; an RPS
    // without a taker's document writes no taker's group and an empty address group.
    Com(Lote("EnviarLoteCampos"),
        [](LinhaProvedor& l) {
          l.discriminacao = "Oleo & filtro <5W30>\nSegunda linha";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.Valores.Aliquota = nfse::D("2.5");
            n.Servico.Valores.ValorServicos = nfse::D("5.25");
            n.TipoTributacaoRPS = nfse::ttTribforaMun;
            n.Intermediario.Identificacao.CpfCnpj = "44.555.666/0001-77";
            n.Intermediario.IssRetido = nfse::stRetencao;
            n.Tomador = {};
          };
          l.trechosEnvelope = {"&lt;Discriminacao&gt;Oleo &amp;amp; filtro &amp;lt;5W30&amp;gt;|Segunda linha&lt;/Discriminacao&gt;"};
          l.trechos = {"<ValorTotalServicos>10.50</ValorTotalServicos>", "<ValorServicos>5.25</ValorServicos>",
                       "<AliquotaServicos>0.025</AliquotaServicos><ISSRetido>false</ISSRetido><EnderecoTomador/>"
                       "<CPFCNPJIntermediario><CNPJ>44555666000177</CNPJ></CPFCNPJIntermediario>"
                       "<ISSRetidoIntermediario>true</ISSRetidoIntermediario>"
                       "<Discriminacao>Oleo &amp; filtro &lt;5W30&gt;|Segunda linha</Discriminacao>"
                       "<MunicipioPrestacao>3501905</MunicipioPrestacao></RPS>",
                       "<TributacaoRPS>F</TributacaoRPS>"};
          l.ausentes = {"<CPFCNPJTomador>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "4711"}};
        }),
    // An alert with its text and its RPS.
    Com(Lote("EnviarLoteComAlerta", "EnviarLoteComAlerta.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Alertas", "224:Tomador sem e-mail"}}; }),
    // The test lot: the same message under the test operation.
    Com(SP("EnviarLoteTeste", "EnviarLoteTeste", "testeenvio", "TesteEnvioLoteRPSRequest", "PedidoEnvioLoteRPS",
           "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<QtdRPS>2</QtdRPS>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // One RPS: the header names only the sender.
    Com(SP("GerarNfse", "GerarNfse", "envioRPS", "EnvioRPSRequest", "PedidoEnvioRPS", "EnviarRps.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {std::string("<PedidoEnvioRPS xmlns=\"") + kNs +
                       "\"><Cabecalho xmlns=\"\" Versao=\"1\"><CPFCNPJRemetente><CNPJ>11222333000181</CNPJ>"
                       "</CPFCNPJRemetente></Cabecalho><RPS xmlns=\"\">"};
          l.ausentes = {"<transacao>", "<QtdRPS>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"CodigoVerificacao", "ABCD1234"}};
        }),
    // More than one RPS at once, and the synchronous lot the service does not have, are
    // refused before anything is sent.
    Com(SP("GerarNfseQuatroRps", "GerarNfseQuatroRps", "envioRPS", "EnvioRPSRequest", "PedidoEnvioRPS", "EnviarRps.xml"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X003"},
                    {"Erro1", "Conjunto de RPS transmitidos (máximo de 1 RPS) excedido. Quantidade atual: 4"}};
        }),
    Com(Lote("EnviarLoteSincrono"),
        [](LinhaProvedor& l) {
          l.operacao = "EnviarLoteSincrono";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    // Errors of the answer, with the RPS they concern.
    Com(Lote("EnviarLoteRecusado", "EnviarLoteRecusado.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "1206"}, {"Erro1", "Assinatura do RPS incorreta."}, {"Situacao", "false"}};
        }),
    // An error makes the answer a failure whatever its header says.
    Com(Lote("EnviarLoteSucessoComErro", "EnviarLoteSucessoComErro.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "1057"}}; }),
    // Answers that are not the one expected are errors, never a success: a lot without
    // its number, a refusal without its error, a situation neither true nor false,
    // another answer, an HTML page, an answer cut short and an empty one.
    Com(Lote("EnviarLoteSemNumero", "EnviarLoteSemLote.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X212"}}; }),
    Com(Lote("EnviarLoteFalsoSemErro", "EnviarLoteFalsoSemErro.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    Com(Lote("EnviarLoteSituacaoDesconhecida", "EnviarLoteSituacaoDesconhecida.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    Com(Lote("EnviarLoteOutraResposta", "EnviarLoteOutraResposta.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    Com(Lote("EnviarLotePaginaHtml", "Html.xml"), [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),
    Com(PorNumero("ConsultarNFSeCortada", "Cortada.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Notas", "0"}}; }),
    Com(PorNumero("ConsultarNFSeVazia", "Vazia.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Notas", "0"}}; }),
    // A municipality without the messages' namespace is refused before anything is sent.
    Com(Lote("EnviarLoteSemNamespace"),
        [](LinhaProvedor& l) {
          l.ini = std::string("HomNameSpace=") + kNs;
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // The lot's information: its number and its situation's text.
    Com(SP("ConsultarSituacao", "ConsultarSituacao", "consultaInformacoesLote", "ConsultaInformacoesLoteRequest",
           "PedidoInformacoesLote", "ConsultarSituacao.xml"),
        [](LinhaProvedor& l) {
          l.schema = "PAULISTANA/PedidoInformacoesLote_v02.xsd";
          l.trechos = {"<CPFCNPJRemetente><CNPJ>11222333000181</CNPJ></CPFCNPJRemetente><NumeroLote>9</NumeroLote>"
                       "<InscricaoPrestador>12345</InscricaoPrestador></Cabecalho><Signature"};
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "9"}, {"Situacao", "true"},
                    {"DescSituacao", "Lote Processado com Sucesso"}};
        }),
    // The notes of a lot: each an "NFe", each a note of the component.
    Com(SP("ConsultarLote", "ConsultarLote", "consultaLote", "ConsultaLoteRequest", "PedidoConsultaLote",
           "ConsultarLote.xml"),
        [](LinhaProvedor& l) {
          l.schema = "PAULISTANA/PedidoConsultaLote_v02.xsd";
          l.trechos = {"</CPFCNPJRemetente><NumeroLote>9</NumeroLote></Cabecalho>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "3"}, {"Nota1", "202"}, {"Nota1.Rps", "8"}, {"NumeroNota", "202"}};
        }),
    // The query by RPS: its key with the series.
    Com(SP("ConsultarNFSePorRps", "ConsultarNFSePorRps", "consultaNFe", "ConsultaNFeRequest", "PedidoConsultaNFe",
           "ConsultarNFSe.xml"),
        [](LinhaProvedor& l) {
          l.schema = "PAULISTANA/PedidoConsultaNFe_v02.xsd";
          l.trechos = {"</Cabecalho><Detalhe xmlns=\"\"><ChaveRPS><InscricaoPrestador>12345</InscricaoPrestador>"
                       "<SerieRPS>A1</SerieRPS><NumeroRPS>7</NumeroRPS></ChaveRPS></Detalhe>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "201"}, {"Nota1.Rps", "7"}};
        }),
    // The note read back: "|" a line break again, its text's "&" once; an absent
    // retention is no retention; code 7 is item 00701; rate 0.05 is 5 %; the taker's
    // municipality by the municipality file.
    Com(PorNumero("ConsultarNFSePorNumero", "ConsultarNFSe.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Detalhe xmlns=\"\"><ChaveNFe><InscricaoPrestador>12345</InscricaoPrestador><NumeroNFe>201"
                       "</NumeroNFe></ChaveNFe></Detalhe>"};
          l.lido = {{"Sucesso", "S"},
                    {"Nota1", "201"},
                    {"Nota1.IssRetido", "normal"},
                    {"Discriminacao1", "Linha 1\r\nlinha 2 & mais"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Nota1.Prestador", "11222333000181"},
                    {"Nota1.MunicipioTomador", "Amparo/SP"},
                    {"Nota1.DataEmissao", "2024-03-05 10:00:07"},
                    {"CodigoVerificacao", "XY201"}};
        }),
    // An answer in ISO-8859-1 read by its declared charset.
    Com(PorNumero("ConsultarNFSeLatin1", "ConsultarNFSeLatin1.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Discriminacao1", "Revisão e troca de óleo"}}; }),
    // A cancelled note: retained where it says so.
    Com(PorNumero("ConsultarNFSeCancelada", "ConsultarNFSeCancelada.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Nota1.IssRetido", "retido"}}; }),
    // An answer without any note.
    Com(PorNumero("ConsultarNFSeSemNota", "ConsultarVazia.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Notas", "0"}}; }),
    // The notes received need the taker's document.
    Com(SP("ConsultarServicoTomado", "ConsultarServicoTomado", "consultaNFeRecebidas", "ConsultaNFeRecebidasRequest",
           "PedidoConsultaNFePeriodo", "ConsultarNFSe.xml"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X127"}};
        }),
    // The cancellation: the note's key and its signed text, the whole message signed.
    Com(SP("Cancelar", "Cancelar", "cancelamentoNFe", "CancelamentoNFeRequest", "PedidoCancelamentoNFe", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.schema = "PAULISTANA/PedidoCancelamentoNFe_v02.xsd";
          l.trechos = {"</CPFCNPJRemetente><transacao>false</transacao></Cabecalho><Detalhe xmlns=\"\"><ChaveNFe>"
                       "<InscricaoPrestador>12345</InscricaoPrestador><NumeroNFe>101</NumeroNFe></ChaveNFe>"
                       "<AssinaturaCancelamento>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(SP("CancelarRecusado", "Cancelar", "cancelamentoNFe", "CancelamentoNFeRequest", "PedidoCancelamentoNFe",
           "CancelarRecusado.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "1305"}, {"Erro1", "NFS-e ja cancelada."}}; }),
};

INSTANTIATE_TEST_SUITE_P(ISSSaoPaulo, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// São Paulo's installation: the company there, its certificate, the service's
// namespaces and every address at `url`.
struct InstalacaoSP : fiscal_teste::Instalacao {
  explicit InstalacaoSP(const std::string& url = "https://127.0.0.1:1/nfse") {
    std::ofstream(programa / "RUDaNFSeXServicos.ini")
        << "[3550308]\nNome=Sao Paulo\nUF=SP\nProvedor=ISSSaoPaulo\nHomRecepcionar=" << url << "\n" << kIni << "\n";
    Preparar(c, dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(3550308);
    c.Configuracoes().Geral().ConsultaAposCancelar = false;
    c.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/PAULISTANA"));
  }
  nfse::TRUDaNFSeX c;
};

bool AssinaturaConfere(const std::string& texto, const std::string& assinatura) {
  return AssinaturaRsaSha1Confere(texto, assinatura, Certs().clienteCert);
}

std::string Elemento(const std::string& xml, const std::string& tag, std::size_t de = 0) {
  const auto a = xml.find("<" + tag + ">", de);
  const auto b = xml.find("</" + tag + ">", a);
  return a == std::string::npos || b == std::string::npos ? "" : xml.substr(a + tag.size() + 2, b - a - tag.size() - 2);
}

// Each RPS's signature is of its fixed-width key text: registration zero-padded to 8,
// series blank-padded to 5, number to 12, the date, taxation, situation, retention,
// services and deductions in cents to 15, the item to 5, the taker's kind and document
// to 15, and only with an intermediary its kind, document and retention.
TEST(ISSSaoPauloAssinaturaRps, ETextoDeLarguraFixaAssinadoComOCertificado) {
  struct Caso {
    const char* nome;
    std::function<void(nfse::TNFSe&)> ajustar;
    std::string texto;
  } casos[] = {
      {"tomador com CPF formatado",
       [](nfse::TNFSe& n) {
         n.IdentificacaoRps.Serie = "A";
         n.IdentificacaoRps.Numero = "123";
         n.Servico.Valores.ValorServicos = nfse::D("1500");
         n.Servico.ItemListaServico = "14.01";
         n.Tomador.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
       },
       "00012345" "A    " "000000000123" "20240305" "T" "N" "N" "000000000150000" "000000000000000" "01401" "1" "00012345678909"},
      {"sem tomador, com intermediario retido",
       [](nfse::TNFSe& n) {
         n.Tomador.IdentificacaoTomador.CpfCnpj.clear();
         n.Intermediario.Identificacao.CpfCnpj = "44.555.666/0001-77";
         n.Intermediario.IssRetido = nfse::stRetencao;
         n.Servico.Valores.ValorDeducoes = nfse::D("10.5");
       },
       "00012345" "A1   " "000000000007" "20240305" "T" "N" "N" "000000000100000" "000000000001050" "01401" "3" "00000000000000"
       "2" "44555666000177" "S"},
      {"nota cancelada, fora do municipio, ISS retido",
       [](nfse::TNFSe& n) {
         n.SituacaoNfse = nfse::snCancelado;
         n.TipoTributacaoRPS = nfse::ttTribforaMun;
         n.Servico.Valores.IssRetido = nfse::stRetencao;
       },
       "00012345" "A1   " "000000000007" "20240305" "F" "C" "S" "000000000100000" "000000000000000" "01401" "1" "00012345678909"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    InstalacaoSP inst;
    auto& n = inst.c.NotasFiscais().New().NFSe;
    PreencherRps(n, "7");
    caso.ajustar(n);
    inst.c.GerarLote("1");
    const auto& r = inst.c.WebService().Gerar;
    ASSERT_EQ(r.Erros.Count(), 0u) << (r.Erros.Count() ? r.Erros[0].Descricao : "");
    const std::string assinatura = Elemento(r.ArquivoEnvio, "Assinatura");
    ASSERT_FALSE(assinatura.empty()) << r.ArquivoEnvio;
    EXPECT_TRUE(AssinaturaConfere(caso.texto, assinatura)) << caso.texto.size();
    EXPECT_FALSE(AssinaturaConfere(caso.texto + " ", assinatura));
  }
}

// The cancellation signs the emitter's registration (8 digits) and the note's number
// (12): 8 digits, nine zeros and 123.
TEST(ISSSaoPauloAssinaturaCancelamento, InscricaoENumeroDaNota) {
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"));
  municipio.Responder("ISSSaoPaulo/Cancelar.xml");
  InstalacaoSP inst(municipio.Url("/nfse"));
  inst.c.Configuracoes().Geral().Emitente.InscMun = "1234.567-8";
  nfse::TInfCancelamento inf;
  inf.NumeroNFSe = "123";
  inst.c.CancelarNFSe(inf);
  const auto& r = inst.c.WebService().CancelaNFSe;
  EXPECT_TRUE(r.Sucesso) << (r.Erros.Count() ? r.Erros[0].Descricao : "");
  const auto pedidos = municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  const std::string mensagem = MensagemDoPedido(pedidos[0], "MensagemXML");
  EXPECT_NE(mensagem.find("<InscricaoPrestador>12345678</InscricaoPrestador><NumeroNFe>123</NumeroNFe>"), std::string::npos);
  EXPECT_TRUE(AssinaturaConfere("12345678000000000123", Elemento(mensagem, "AssinaturaCancelamento"))) << mensagem;
}

// A note comes back into the note of its RPS only when number and series both match;
// another series is another note.
TEST(ISSSaoPauloNotasDoRetorno, RpsDeOutraSerieENovaNota) {
  for (const auto& [resposta, notas] : {std::pair{"ISSSaoPaulo/ConsultarNFSe.xml", 1u}, {"ISSSaoPaulo/ConsultarNFSeOutraSerie.xml", 2u}}) {
    SCOPED_TRACE(resposta);
    MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"));
    municipio.Responder(resposta);
    InstalacaoSP inst(municipio.Url("/nfse"));
    PreencherRps(inst.c.NotasFiscais().New().NFSe, "7");
    inst.c.ConsultarNFSePorRps("7", "A1", "1");
    const auto& r = inst.c.WebService().ConsultaNFSeporRps;
    EXPECT_TRUE(r.Sucesso) << (r.Erros.Count() ? r.Erros[0].Descricao : "");
    ASSERT_EQ(inst.c.NotasFiscais().Count(), notas);
    EXPECT_EQ(inst.c.NotasFiscais().Items(0).NFSe.Numero, notas == 1u ? "201" : "");
  }
}

// The reader on its own: the RPS and the note as the service writes them.
TEST(ISSSaoPauloLeitor, RpsENotaComoOServicoOsEscreve) {
  InstalacaoSP inst;
  auto& notas = inst.c.NotasFiscais();
  // An RPS without StatusRPS is a normal RPS; one whose text mentions "NFe" stays an RPS.
  ASSERT_TRUE(notas.LoadFromString("<RPS xmlns=\"http://www.prefeitura.sp.gov.br/nfe\"><Assinatura>x</Assinatura><ChaveRPS>"
                                   "<InscricaoPrestador>12345</InscricaoPrestador><SerieRPS>A</SerieRPS><NumeroRPS>123"
                                   "</NumeroRPS></ChaveRPS><DataEmissao>2024-03-05</DataEmissao><TributacaoRPS>f"
                                   "</TributacaoRPS><ValorServicos>1500</ValorServicos><CodigoServico>02919</CodigoServico>"
                                   "<AliquotaServicos>0.05</AliquotaServicos><ISSRetido>true</ISSRetido>"
                                   "<Discriminacao>Ver NFe anterior|fim</Discriminacao></RPS>"));
  const auto& rps = notas.Items(0).NFSe;
  EXPECT_EQ(rps.StatusRps, nfse::srNormal);
  EXPECT_EQ(rps.IdentificacaoRps.Numero, "123");
  EXPECT_EQ(rps.InfID.ID, "123A");
  EXPECT_EQ(rps.TipoTributacaoRPS, nfse::ttTribforaMun);
  EXPECT_EQ(rps.Servico.Valores.Aliquota, nfse::D("5"));
  EXPECT_EQ(rps.Servico.Valores.IssRetido, nfse::stRetencao);
  EXPECT_EQ(rps.Servico.Discriminacao, "Ver NFe anterior\r\nfim");
  // Service codes of a note: as they stand from four digits, a group alone its first item.
  for (const auto& [codigo, item] : {std::pair{"02919", "02919"}, {"7", "00701"}, {"", "00001"}}) {
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(std::string("<NFe><ChaveNFe><NumeroNFe>1</NumeroNFe></ChaveNFe><CodigoServico>") +
                                     codigo + "</CodigoServico><StatusNFe>N</StatusNFe></NFe>"));
    EXPECT_EQ(notas.Items(0).NFSe.Servico.ItemListaServico, item) << codigo;
  }
}

}  // namespace
}  // namespace nfse_teste
