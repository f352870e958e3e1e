// The rows of Ginfes and ISSFortaleza (nfse/provedores/Ginfes.cpp): the Ginfes schemas of
// version 3, SOAP 1.1 with an empty action, the header and the message escaped.
#include "nfse/tests/TabelaProvedores.h"

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"

namespace nfse_teste {
namespace {

// Root of the schemas' namespaces. It is not the service's own namespace, which changes with the
// environment and comes from HomNameSpace below.
constexpr const char* kRaiz = "http://www.ginfes.com.br";

// What the rows share: `elemento` is the operation's element in the SOAP body, `raiz` the root of
// the message inside it. The answer's file follows from `operacao`, so two rows of one operation
// read the same answer unless one names another.
LinhaProvedor Ginfes(std::string operacao, std::string elemento, std::string raiz, std::string schema) {
  LinhaProvedor l;
  l.nome = "Ginfes" + operacao;
  l.provedor = "Ginfes";
  l.versao = "1.00";
  l.operacao = operacao;
  // The literal is two quote characters, the header's value as sent, not an empty string.
  l.acao = "\"\"";  // no action: SOAP 1.1 sends the empty one
  l.tipoConteudo = "text/xml";
  l.envelope = Envelope::Soap11;
  l.corpo = std::move(elemento);
  l.campo = "arg1";
  l.raiz = std::move(raiz);
  l.schema = "GINFES_V03/" + schema;
  l.resposta = "Ginfes/" + operacao + ".xml";
  l.ini = "HomNameSpace=http://homologacao.ginfes.com.br";
  return l;
}

// Starts from a Ginfes row and replaces what differs, so the action, envelope, version and schema
// folder stay shared. `operacao` is moved away in the call and must be read from `l` afterwards;
// `raiz` is copied because it is needed again.
LinhaProvedor Fortaleza(std::string operacao, std::string elemento, std::string raiz, std::string schema) {
  LinhaProvedor l = Ginfes(std::move(operacao), std::move(elemento), raiz, std::move(schema));
  l.nome = "ISSFortaleza" + l.operacao;
  l.provedor = "ISSFortaleza";
  // The message goes in an element named after its own root, such as EnviarLoteRpsEnvio, instead
  // of "arg1".
  l.campo = raiz;
  l.resposta = "ISSFortaleza/" + l.operacao + ".xml";
  l.ini = "HomNameSpace=http://isshomo.sefin.fortaleza.ce.gov.br";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(Ginfes("EnviarLote", "RecepcionarLoteRpsV3", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          // Two prefixes: ns3 for the message's own schema, ns4 for the elements of the shared
          // types. The last test checks the same pair in the provider's settings.
          l.trechos = {"<ns3:EnviarLoteRpsEnvio xmlns:ns3=\"" + std::string(kRaiz) + "/servico_enviar_lote_rps_envio_v03.xsd\"",
                       "<ns4:InfRps"};
          l.lido = {{"Protocolo", "GF0001"}, {"Sucesso", "S"}};
        }),
    Com(Ginfes("ConsultarSituacao", "ConsultarSituacaoLoteRpsV3", "ConsultarSituacaoLoteRpsEnvio",
               "servico_consultar_situacao_lote_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          // One signature that names no element, unlike the lot's, which names LoteRps.
          l.assinados = {""};
          l.trechos = {"<ns3:Protocolo>PROT1</ns3:Protocolo>"};
          l.lido = {{"Situacao", "4"}};
        }),
    Com(Ginfes("ConsultarLote", "ConsultarLoteRpsV3", "ConsultarLoteRpsEnvio", "servico_consultar_lote_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          // The text is compared after decoding, so "<Filtro>" here is plain text and not a tag.
          l.lido = {{"Notas", "1"}, {"Nota1", "201"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    // The service answers the query by RPS under the NFS-e query's element.
    Com(Ginfes("ConsultarNFSePorRps", "ConsultarNfsePorRpsV3", "ConsultarNfseRpsEnvio",
               "servico_consultar_nfse_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.lido = {{"Nota1", "201"}, {"Nota1.Rps", "7"}};
        }),
    Com(Ginfes("ConsultarNFSePorNumero", "ConsultarNfseV3", "ConsultarNfseEnvio", "servico_consultar_nfse_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<ns3:NumeroNfse>201</ns3:NumeroNfse>"};
          l.lido = {{"Nota1", "201"}, {"Sucesso", "S"}};
        }),
    // The first layout queries notes by number or period only.
    Com(Ginfes("ConsultarNFSePorFaixa", "", "", ""),
        [](LinhaProvedor& l) {
          // Refused before a message is built, which is why the element, root and schema above are
          // empty.
          l.recusado = true;
          l.lido = {{"Erros", "X001"}};
        }),
    // Its own cancellation: no prefixes, no Id, the code with four digits.
    Com(Ginfes("Cancelar", "CancelarNfseV3", "CancelarNfseEnvio", "servico_cancelar_nfse_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.nome = "GinfesCancelarCodigo2";
          // Padded with zeros to four digits: "2" is sent as 0002.
          l.codigoCancelamento = "2";
          l.assinados = {""};
          // The empty xmlns takes Pedido out of the root's default namespace, and the element
          // inside it then enters that of the types. Losing either declaration changes the
          // elements' names for the schema.
          l.trechos = {"<Pedido xmlns=\"\"><InfPedidoCancelamento xmlns=\"" + std::string(kRaiz) + "/tipos_v03.xsd\">",
                       "<CodigoCancelamento>0002</CodigoCancelamento>", "<CodigoMunicipio>3501905</CodigoMunicipio>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Ginfes("Cancelar", "CancelarNfseV3", "CancelarNfseEnvio", "servico_cancelar_nfse_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          l.nome = "GinfesCancelarCodigoNaoNumerico";
          // A code that is not a number is replaced by 1, sent as 0001. The row looks at the
          // message and expects nothing in particular of the answer.
          l.codigoCancelamento = "A";
          l.assinados = {""};
          l.trechos = {"<CodigoCancelamento>0001</CodigoCancelamento>"};
        }),
    Com(Fortaleza("EnviarLote", "RecepcionarLoteRpsV3", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio_v03.xsd"),
        [](LinhaProvedor& l) {
          // The lot is signed as in Ginfes; the protocol shows that this provider's own answer
          // file was read.
          l.assinados = {"LoteRps"};
          l.lido = {{"Protocolo", "FOR55"}, {"Sucesso", "S"}};
        }),
    // Its cancellation names the provider and the note, in the version 2 namespaces.
    Com(Fortaleza("Cancelar", "CancelarNfse", "CancelarNfseEnvio", "servico_cancelar_nfse_envio_v02.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          // These namespaces end without "_v02.xsd", although the schema's file name has it. The
          // text runs from the root into Prestador, so it also fixes that Prestador comes first.
          l.trechos = {"<ns3:CancelarNfseEnvio xmlns:ns3=\"" + std::string(kRaiz) + "/servico_cancelar_nfse_envio\" xmlns:ns4=\"" +
                           kRaiz + "/tipos\"><ns3:Prestador><ns4:Cnpj>11222333000181</ns4:Cnpj>",
                       "<ns3:NumeroNfse>101</ns3:NumeroNfse>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Fortaleza("Cancelar", "CancelarNfse", "CancelarNfseEnvio", "servico_cancelar_nfse_envio_v02.xsd"),
        [](LinhaProvedor& l) {
          l.nome = "ISSFortalezaCancelarRecusado";
          // The request is the same as in the row above; a different answer turns it into an error
          // with the service's code and text.
          l.resposta = "ISSFortaleza/CancelarRecusado.xml";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E79"}, {"Erro1", "Nota já cancelada"}};
        }),
};

// The ISSFortaleza rows run under this prefix too.
INSTANTIATE_TEST_SUITE_P(Ginfes, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// A Ginfes municipality of the program's own table gets the class, its addresses and the
// service's namespaces, and the messages' namespaces under the schemas' root.
TEST(GinfesNaTabela, AnanindeuaTemClasseEnderecosENamespaces) {
  // Not used by name again; declared before `c`, it is destroyed after it.
  fiscal_teste::Instalacao inst;
  nfse::TRUDaNFSeX c;
  // Choosing the municipality is all the test does: the provider and the settings checked below
  // follow from its code.
  c.Configuracoes().Geral().setCodigoMunicipio(1500800);
  // Stops here if no provider was found, since the lines below use the pointer.
  ASSERT_NE(c.Provider(), nullptr);
  auto& w = c.Provider()->ConfigWebServices();
  EXPECT_EQ(w.Producao.Recepcionar, "https://producao.ginfes.com.br/ServiceGinfesImpl");
  // The service's namespace differs between test and production, while the messages' namespace
  // below stays under the one root.
  EXPECT_EQ(w.Homologacao.NameSpace, "http://homologacao.ginfes.com.br");
  EXPECT_EQ(w.Producao.NameSpace, "http://producao.ginfes.com.br");
  const auto& m = c.Provider()->ConfigMsgDados();
  EXPECT_EQ(m.LoteRps.xmlns, std::string(kRaiz) + "/servico_enviar_lote_rps_envio_v03.xsd");
  EXPECT_EQ(m.Prefixo, "ns3");
  EXPECT_EQ(m.PrefixoTS, "ns4");
  // Schema validation is off for this municipality without the test having set it.
  EXPECT_FALSE(c.Provider()->ConfigSchemas().Validar);
}

}  // namespace
}  // namespace nfse_teste
