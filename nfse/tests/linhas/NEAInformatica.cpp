// The rows of NEAInformatica (nfse/provedores/NEAInformatica.cpp): the message as it stands
// in a CDATA section of an inner "...Envio" element, no SOAP action, the answer under
// "outputXML" and the operation's Response.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

// Fills in what the rows share and leaves the signatures and the values read back to each row's
// lambda. interno and raiz are separate because the element around the message need not have the
// name of the message's root: the query by RPS puts ConsultarNfseRpsEnvio inside
// ConsultarNfsePorRpsEnvio. operacao is copied, not moved, because the answer's path still needs
// it.
LinhaProvedor NEAInformatica(std::string operacao, std::string soap, std::string interno, std::string raiz) {
  LinhaProvedor l;
  l.nome = "NEAInformatica" + operacao;
  l.provedor = "NEAInformatica";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "\"\"";  // the empty SOAP action
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = interno;
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "NEAInformatica/" + operacao + ".xml";
  // Ends with a bare opening bracket right after the CDATA start, so a message escaped inside the
  // section, which would begin with an entity, does not match.
  l.trechosEnvelope = {"<nfse:" + soap + "><" + interno + "><![CDATA[<"};
  return l;
}

// Has to stay above kLinhas: objects at namespace scope are initialised in their order of
// definition, and the rows copy this list.
const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    Com(NEAInformatica("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.lido = {{"Protocolo", "NE-2"}, {"Sucesso", "S"}};
        }),
    // The taxes written even when zero.
    Com(NEAInformatica("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "NEAInformaticaEnviarLoteValoresZero";
          // Only ValorPis is set here; the Cofins and Csll fragments rest on the amounts the row's
          // RPS already has.
          l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.Valores.ValorPis = nfse::D("0"); };
          l.assinados = kLoteAssinado;
          l.trechos = {"<ValorPis>0.00</ValorPis>", "<ValorCofins>0.00</ValorCofins>", "<ValorCsll>0.00</ValorCsll>"};
          l.lido = {{"Protocolo", "NE-2"}, {"Sucesso", "S"}};
        }),
    // The message unescaped inside its CDATA section, an "&" escaped once by the message
    // itself.
    Com(NEAInformatica("GerarNfse", "GerarNfse", "GerarNfseEnvio", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "NEAInformaticaGerarNfseEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          // The same text as in the message, since CDATA adds no second escaping. push_back keeps
          // the opening fragment set above, which an assignment would drop.
          l.trechosEnvelope.push_back("<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>");
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(NEAInformatica("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfsePorRpsEnvio",
                       "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(NEAInformatica("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfsePorFaixaEnvio",
                       "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(NEAInformatica("Cancelar", "CancelarNfse", "CancelarNfseEnvio", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

// googletest wants unique test names within a suite, so rows that repeat an operation set their
// own nome.
INSTANTIATE_TEST_SUITE_P(NEAInformatica, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
