// The rows of Fiorilli and ISSDigital (nfse/provedores/Fiorilli.cpp, ISSDigital.cpp): ABRASF
// 2.00/2.01 services that take the company's credentials inside the request.
#include "nfse/tests/TabelaProvedores.h"

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaizFiorilli = "http://ws.issweb.fiorilli.com.br/";

LinhaProvedor Fiorilli(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Fiorilli" + operacao;
  l.provedor = "Fiorilli";
  l.versao = "2.01";
  l.operacao = operacao;
  l.acao = soap;  // the bare operation name
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = soap;  // the message itself, as markup, in the operation's element
  l.raiz = std::move(raiz);
  l.schema = "FIORILLI/nfse_v201.xsd";
  l.resposta = "Fiorilli/" + operacao + ".xml";
  l.ini = "HomNameSpace=" + std::string(kRaizFiorilli);
  // The user and password escaped once after the message, the password never saved in
  // clear; no header.
  l.credenciais = {{"Usuario", "loja&1"}, {"Senha", "se<n>ha"}};
  l.trechosEnvelope = {"xmlns:ws=\"" + std::string(kRaizFiorilli) + "\"",
                       "<username>loja&amp;1</username><password>se&lt;n&gt;ha</password></ws:" + soap + ">"};
  return l;
}

LinhaProvedor ISSDigital(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSDigital" + operacao;
  l.provedor = "ISSDigital";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "\"\"";  // no action: SOAP 1.1 sends the empty one
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  // No schema of the service: the layout's has no Senha nor FraseSecreta.
  l.resposta = "ISSDigital/" + operacao + ".xml";
  l.ini = "HomNameSpace=http://issdigital.example/ws";
  l.certificadoCliente = false;
  l.credenciais = {{"Senha", "s&1<x>"}, {"FraseSecreta", "frase & segredo"}};
  l.trechosEnvelope = {"xmlns:ws=\"http://issdigital.example/ws/\"", "<ws:" + soap + "><xml>&lt;"};
  return l;
}

constexpr const char* kCredenciaisISSDigital =
    "<Senha>s&amp;1&lt;x&gt;</Senha><FraseSecreta>frase &amp; segredo</FraseSecreta></Prestador>";

const std::vector<LinhaProvedor> kLinhas = {
    // The lot's number "0009" sent as 9; the RPS and the lot signed.
    Com(Fiorilli("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_9\" versao=\"2.01\"><NumeroLote>9</NumeroLote>"};
          l.ausentes = {"<CodigoPais>"};
          l.lido = {{"Protocolo", "FIO-1"}, {"Sucesso", "S"}};
        }),
    // Blanks and leading zeros leave the lot's number; one that is not a number goes as 0.
    Com(Fiorilli("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "FiorilliEnviarLoteNumeroComBrancos";
          l.lote = " 0012 ";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_12\" versao=\"2.01\"><NumeroLote>12</NumeroLote>"};
          l.lido = {{"Protocolo", "FIO-1"}, {"Sucesso", "S"}};
        }),
    Com(Fiorilli("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "FiorilliEnviarLoteNumeroComLetra";
          l.lote = "9A";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0\" versao=\"2.01\"><NumeroLote>0</NumeroLote>"};
          l.lido = {{"Protocolo", "FIO-1"}, {"Sucesso", "S"}};
        }),
    // A line break of the service's message comes back as the provider's line-break text.
    Com(Fiorilli("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "FiorilliEnviarLoteRecusado";
          l.resposta = "Fiorilli/EnviarLoteErro.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10"}, {"Erro1", "RPS 7\\s\\njá informado"}};
        }),
    // An escaped "<" of a note's text stays a character of the text.
    Com(Fiorilli("ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    Com(Fiorilli("Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),

    // Every RPS carries the environment, the password and the phrase, escaped; nothing signed.
    Com(ISSDigital("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {kCredenciaisISSDigital, "<ItemListaServico>1401</ItemListaServico>", "<Producao>1</Producao>"};
          l.lido = {{"Protocolo", "DIG-2"}, {"Sucesso", "S"}};
        }),
    Com(ISSDigital("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<InscricaoMunicipal>12345</InscricaoMunicipal>" + std::string(kCredenciaisISSDigital)};
          l.lido = {{"Nota1", "101"}, {"Sucesso", "S"}};
        }),
    // The taken services' query carries neither.
    Com(ISSDigital("ConsultarServicoTomado", "ConsultarNfseServicoTomado", "ConsultarNfseServicoTomadoEnvio"),
        [](LinhaProvedor& l) {
          l.ausentes = {"<Senha>", "<FraseSecreta>"};
          l.lido = {{"Nota1", "101"}, {"Sucesso", "S"}};
        }),
    Com(ISSDigital("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.ausentes = {"<Signature"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Fiorilli, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// Fiorilli municipalities of the program's table reach the class, with the service's root
// of their environment.
TEST(FiorilliNaTabela, MunicipiosTemAClasse) {
  fiscal_teste::Instalacao inst;
  for (const int codigo : {1100023, 1100098, 1100114}) {
    nfse::TRUDaNFSeX c;
    c.Configuracoes().Geral().setCodigoMunicipio(codigo);
    EXPECT_EQ(c.Configuracoes().Geral().Provedor, nfse::proFiorilli) << codigo;
    ASSERT_NE(c.Provider(), nullptr) << codigo;
    EXPECT_EQ(c.Provider()->ConfigWebServices().Homologacao.NameSpace, kRaizFiorilli) << codigo;
    EXPECT_EQ(c.Provider()->ConfigGeral().QuebradeLinha, "\\s\\n");
  }
}

}  // namespace
}  // namespace nfse_teste
