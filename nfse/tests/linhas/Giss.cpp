// The rows of Giss (nfse/provedores/Giss.cpp): ABRASF 2.04 on SOAP 1.2, the action in the
// content type, the answer under "return" and "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor Giss(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Giss" + operacao;
  l.provedor = "Giss";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "application/soap+xml";
  l.envelope = Envelope::Soap12;
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.04/nfse_v2-04.xsd";
  l.resposta = "Giss/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot signed, its RPS not; the whole provider group in the lot; the taker group
    // named TomadorServico.
    Com(Giss("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<NumeroLote>0009</NumeroLote><Prestador><CpfCnpj><Cnpj>", "<TomadorServico>",
                       "<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "GISS-77"}, {"Sucesso", "S"}};
        }),
    // CodigoPais is never written, for the service or for the taker.
    Com(Giss("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "GissEnviarLoteSemCodigoPais";
          l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.CodigoPais = n.Tomador.Endereco.CodigoPais = 1058; };
          l.assinados = {"LoteRps"};
          l.trechos = {"<CodigoMunicipio>3501905</CodigoMunicipio><ExigibilidadeISS>", "<Uf>SP</Uf><Cep>"};
          l.lido = {{"Protocolo", "GISS-77"}, {"Sucesso", "S"}};
        }),
    Com(Giss("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "GissEnviarLoteRecusado";
          l.resposta = "Giss/EnviarLoteRecusado.xml";
          l.assinados = {"LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E4"}, {"Protocolo", ""}};
        }),
    Com(Giss("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(Giss("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Giss, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
