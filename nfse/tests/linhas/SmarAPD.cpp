// The rows of SmarAPD's own layout (nfse/provedores/SmarAPD.cpp): the "tbnfd" lot of
// "nfd" documents, escaped inside "sil:" operations of the service's namespace with the
// user and the SHA-1 digest of the password.
#include <filesystem>
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"
#include "platform/testing/caminhos.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs = "http://nfse.smarapd.example/";
// "S3nha&ç" in upper case, "S3NHA&Ç", in Windows-1252: the Base64 of its SHA-1 digest,
// computed apart from the program (FIPS 180-4, RFC 4648).
constexpr const char* kSenha = "S3nha&ç";
constexpr const char* kHashSenha = "SzumIXmKAzXCB0t2Uj83vFiPvQg=";

void DoisItens(nfse::TNFSe& n) {
  for (const char* d : {"Troca de oleo & filtro", "Lavagem"}) {
    auto& i = n.Servico.ItemServico.New();
    i.Quantidade = nfse::D("2");
    i.Descricao = d;
    i.CodServ = "1401";
    i.ValorUnitario = nfse::D("12.5");
    i.Aliquota = nfse::D("5");
  }
  n.Competencia = {{2024, 3, 15}, {}};
  n.DataEmissaoRps = {{2024, 3, 5}, {}};
  n.Servico.Valores.ValorPis = nfse::D("12.5");
  n.Tomador.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
}

LinhaProvedor SmarAPD(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SmarAPD" + operacao;
  l.provedor = "SmarAPD";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "nfd";
  l.raiz = std::move(raiz);
  l.resposta = "SmarAPD/" + l.operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kNs;
  l.usuario = "12345678909";
  l.senha = kSenha;
  l.trechosEnvelope = {std::string("<sil:") + soap + " xmlns:sil=\"" + kNs + "\"><cpfUsuario>12345678909</cpfUsuario><hashSenha>"};
  l.ajustarRps = DoisItens;
  return l;
}

// The lot is signed whole.
LinhaProvedor Lote() {
  auto l = SmarAPD("EnviarLote", "nfdEntrada", "tbnfd");
  l.assinados = {""};
  return l;
}
LinhaProvedor ComResposta(LinhaProvedor l, const std::string& nome, const std::string& arquivo) {
  l.nome = nome;
  l.resposta = "SmarAPD/" + arquivo;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot: each RPS an "nfd" without its namespace, decimal commas, the RPS fields of a
    // note without number, fatorgerador as month and year, values escaped once in the lot
    // and once more as the lot's text; the lot signed. The password travels only as its
    // digest, which no saved file holds.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"<tbnfd><nfd><numeronfd>0</numeronfd><codseriedocumento>A1</codseriedocumento>"
                       "<codnaturezaoperacao>1</codnaturezaoperacao><codigocidade>3</codigocidade>"
                       "<inscricaomunicipalemissor>12345</inscricaomunicipalemissor><dataemissao>05/03/2024</dataemissao>"
                       "<razaotomador>JOAO DA SILVA</razaotomador><tppessoa>F</tppessoa>",
                       "<cpfcnpjtomador>12345678909</cpfcnpjtomador>",
                       "<tbservico><servico><quantidade>2,00</quantidade><descricao>Troca de oleo &amp; filtro</descricao>"
                       "<codatividade>1401</codatividade><valorunitario>12,5000</valorunitario><aliquota>5,00</aliquota>"
                       "<impostoretido>false</impostoretido></servico>",
                       "<tipofrete>2</tipofrete><pesoliquido>0</pesoliquido><pesobruto>0</pesobruto><pis>12,50</pis>",
                       "<tributadonomunicipio>true</tributadonomunicipio><numerort>7</numerort><codigoseriert>A1</codigoseriert>"
                       "<dataemissaort>05/03/2024</dataemissaort><fatorgerador>032024</fatorgerador></nfd><nfd>"};
          l.trechosEnvelope.push_back("Troca de oleo &amp;amp; filtro");
          l.trechosEnvelope.push_back(std::string("<hashSenha>") + kHashSenha + "</hashSenha>");
          l.ausentes = {"tbfatura", "xmlns=\"http://nfse.smarapd.example/\"", kSenha};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "R-77"}, {"Data", "2024-03-05 00:00:00"}, {"SegredosSalvos", "0"}};
          l.credenciais = {{"Senha", kSenha}};
        }),
    // A receipt that says "N" is no success, with no message of its own.
    Com(ComResposta(Lote(), "SmarAPDEnviarLoteSucessoN", "EnviarLoteSucessoN.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Protocolo", "R-78"}}; }),
    Com(ComResposta(Lote(), "SmarAPDEnviarLoteErro", "EnviarLoteErro.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Erro: Usuario ou senha invalidos"}};
        }),
    // Neither a receipt nor an error: not the answer of a lot.
    Com(ComResposta(Lote(), "SmarAPDEnviarLoteSemRecibo", "EnviarLoteSemRecibo.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}}; }),

    // The lot's notes by its receipt: the returned data set read into the note of its RPS,
    // its display lines taken apart, its items joined into the service text, one a line.
    Com(SmarAPD("ConsultarLote", "nfdSaida", "recibo"),
        [](LinhaProvedor& l) {
          l.campo = "recibo";
          l.protocolo = "R&77";
          l.trechos = {"<recibo><codrecibo>R&amp;77</codrecibo></recibo>"};
          l.trechosEnvelope.push_back("<inscricaoMunicipal>12345</inscricaoMunicipal><recibo>&lt;recibo&gt;&lt;codrecibo&gt;R&amp;amp;77");
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Prestador", "11.222.333/0001-81"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Discriminacao1", "Troca de oleo\r\nFiltro"},
                    {"Nota1.DataEmissao", "2024-03-05 10:30:15"}};
        }),
    Com(ComResposta(SmarAPD("ConsultarLote", "nfdSaida", "recibo"), "SmarAPDConsultarLoteVazio", "ConsultarLoteVazio.xml"),
        [](LinhaProvedor& l) {
          l.campo = "recibo";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    // The link: no credentials, the values as elements of the operation; the protocol the
    // twelve characters after "&chave=".
    Com(SmarAPD("ConsultarLink", "urlNfd", "urlNfd"),
        [](LinhaProvedor& l) {
          l.campo = "";
          l.serieNFSe = "1";
          l.trechosEnvelope = {std::string("<sil:urlNfd xmlns:sil=\"") + kNs +
                               "\"><codigoMunicipio>3501905</codigoMunicipio><numeroNfd>201</numeroNfd><serieNfd>1</serieNfd>"
                               "<inscricaoMunicipal>12345</inscricaoMunicipal></sil:urlNfd>"};
          l.ausentes = {"hashSenha"};
          l.lido = {{"Sucesso", "S"},
                    {"Link", "https://nfse.smarapd.example/valida?nf=201&Chave=ABCDEFGHIJKLMNO"},
                    {"Protocolo", "ABCDEFGHIJKL"}};
        }),
    Com(SmarAPD("ConsultarLink", "urlNfd", "urlNfd"),
        [](LinhaProvedor& l) {
          l.nome = "SmarAPDConsultarLinkSemSerie";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X112"}};
        }),
    // The cancellation, signed, its reason escaped once in the message and once more as its
    // text, as every other message.
    Com(SmarAPD("Cancelar", "nfdEntradaCancelar", "nfd"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor & <errado>";
          l.trechos = {"<nfd><inscricaomunicipalemissor>12345</inscricaomunicipalemissor><numeronf>101</numeronf>"
                       "<motivocancelamento>Valor &amp; &lt;errado&gt;</motivocancelamento><datacancelamento>"};
          l.trechosEnvelope.push_back("Valor &amp;amp; &amp;lt;errado&amp;gt;");
          l.assinados = {""};
          l.lido = {{"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    Com(ComResposta(SmarAPD("Cancelar", "nfdEntradaCancelar", "nfd"), "SmarAPDCancelarVazio", "CancelarVazio.xml"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    // Without the table's namespace nothing is sent.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SmarAPDSemNameSpace";
          l.ini = std::string("ProNameSpace=") + kNs;
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SmarAPD, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// An RPS written and read back keeps its competence (month and year), its items and its
// taker.
TEST(SmarAPDRps, IdaEVoltaMantemOFatorGerador) {
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=SmarAPD\nHomNameSpace=" << kNs << "\n";
  nfse::TRUDaNFSeX c;
  Preparar(c, inst.dir.path());
  c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  ASSERT_NE(c.Provider(), nullptr);
  nfse::TNFSe n;
  PreencherRps(n, "7");
  DoisItens(n);
  std::string xml, alertas, tratado;
  ASSERT_TRUE(c.Provider()->GerarXml(n, xml, alertas));
  nfse::TNFSe lido;
  nfse::TtpXML tipo = nfse::txmlNFSe;
  ASSERT_TRUE(c.Provider()->LerXML(xml, lido, tipo, tratado)) << xml;
  EXPECT_EQ(tipo, nfse::txmlRPS);
  EXPECT_EQ(lido.Competencia.date.year, 2024);
  EXPECT_EQ(lido.Competencia.date.month, 3);
  EXPECT_EQ(lido.IdentificacaoRps.Numero, "7");
  EXPECT_EQ(lido.IdentificacaoRps.Serie, "A1");
  ASSERT_EQ(lido.Servico.ItemServico.Count(), 2u);
  EXPECT_EQ(lido.Servico.ItemServico[0].Descricao, "Troca de oleo & filtro");
  EXPECT_EQ(nfse::DecimalCurto(lido.Servico.ItemServico[1].ValorTotal), "25");
  EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
}

// The password's digest stands for the password: it goes in the request, and no file the
// component saves holds it.
TEST(SmarAPDHashSenha, NenhumArquivoSalvoOGuarda) {
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"));
  municipio.Responder("SmarAPD/EnviarLote.xml");
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=SmarAPD\nHomNameSpace=" << kNs << "\nHomRecepcionar="
      << municipio.Url("/nfse") << "\nProRecepcionar=" << municipio.Url("/nfse") << "\n";
  nfse::TRUDaNFSeX c;
  Preparar(c, inst.dir.path());
  c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  c.Configuracoes().WebServices().Salvar = true;
  c.Configuracoes().Geral().ConsultaLoteAposEnvio = false;
  c.Configuracoes().Geral().Emitente.WSUser = "12345678909";
  c.Configuracoes().Geral().Emitente.WSSenha = kSenha;
  auto& n = c.NotasFiscais().New().NFSe;
  PreencherRps(n, "7");
  DoisItens(n);
  c.Emitir("9", nfse::meLoteAssincrono, false);
  ASSERT_TRUE(c.WebService().Emite.Sucesso);
  const auto pedidos = municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_NE(pedidos[0].corpo.find(kHashSenha), std::string::npos);
  int salvos = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(inst.dir.path())) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(in)), {});
    salvos += t.find("nfdEntrada") != std::string::npos;
    EXPECT_EQ(t.find(kHashSenha), std::string::npos) << f.path();
  }
  EXPECT_GT(salvos, 0);
}

}  // namespace
}  // namespace nfse_teste
