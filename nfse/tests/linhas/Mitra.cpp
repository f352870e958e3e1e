// The rows of Mitra (nfse/provedores/Mitra.cpp): "ns2:...Request" operations in the
// namespace of its own schema, without SOAP action or client certificate, the answer under
// "return" and "outputXML".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs = "http://www.mitra.com.br/cruzeiro/nfse/xsd/rps_importacao_manual.xsd";

LinhaProvedor Mitra(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Mitra" + operacao;
  l.provedor = "Mitra";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "\"\"";  // the empty SOAP action
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.resposta = "Mitra/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.trechosEnvelope = {std::string("xmlns:ns2=\"") + kNs + "\""};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(Mitra("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {std::string("<EnviarLoteRpsEnvio xmlns=\"") + kNs + "\">"};
          l.lido = {{"Protocolo", "MT-1"}, {"Sucesso", "S"}};
        }),
    Com(Mitra("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; }),
    Com(Mitra("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    // The range query answered under ConsultarNfsePorFaixaResposta.
    Com(Mitra("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(Mitra("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
};

INSTANTIATE_TEST_SUITE_P(Mitra, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
