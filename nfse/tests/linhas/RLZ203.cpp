// The rows of RLZ 2.03 (nfse/provedores/RLZ.cpp): the ABRASF "Request" operations without a
// client certificate, checked by RLZ's own schema.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Builds the fields that the rows share; the lambdas in kLinhas then set what differs. The
// operation picks the row's name and its saved answer, the SOAP name the action and the body
// element: "EnviarLote" with "RecepcionarLoteRps" gives "RLZ203/EnviarLote.xml" and
// "RecepcionarLoteRpsRequest".
LinhaProvedor RLZ203(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "RLZ203" + operacao;
  l.provedor = "RLZ";
  // The provider name is the same as in the 1.00 rows, so the version tells the two layouts apart.
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "RLZ_INFORMATICA/XSDRLZ_INFORMATICA.xsd";
  l.resposta = "RLZ203/" + operacao + ".xml";
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(RLZ203("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Aliquota>5.00</Aliquota>"};
          // The header travels as escaped text inside the envelope, hence "&lt;" here and plain
          // tags in trechos.
          l.trechosEnvelope = {"&lt;versaoDados&gt;2.03&lt;/versaoDados&gt;"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(RLZ203("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Protocolo", "RZ-3"}, {"Sucesso", "S"}}; }),
    Com(RLZ203("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          // The description is expected decoded, with a bare "&".
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(RLZ203("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(RLZ203("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
};

// Googletest rejects duplicate test names, so a second row for one operation needs its own nome.
INSTANTIATE_TEST_SUITE_P(RLZ203, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
