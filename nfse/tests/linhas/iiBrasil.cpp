// The rows of iiBrasil (nfse/provedores/iiBrasil.cpp): ABRASF 2.04 one RPS at a time, the
// integrity digest in the issue and the query by RPS, the answers in InformacoesNfse.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor iiBrasil(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "iiBrasil" + operacao;
  l.provedor = "iiBrasil";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "IIBRASIL/schema_nfse_v1_IIBR.xsd";
  l.resposta = "iiBrasil/" + operacao + ".xml";
  l.chaveAcesso = "CHAVE&II<9";
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // One RPS, unsigned, the digest last in the message; the note's number and its link
    // decoded from Base64.
    Com(iiBrasil("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Rps ", "</Rps><Integridade>",
                       "</Integridade></GerarNfseEnvio>", "<TomadorServico>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "55"}, {"CodigoVerificacao", "IB55"},
                    {"Link", "https://nfse.iibrasil.example/nota?n=55&c=IB55"}, {"SegredosSalvos", "0"}};
        }),
    // An answer that is not XML is one message without code, its text as sent.
    Com(iiBrasil("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "iiBrasilGerarNfseRespostaTexto";
          l.resposta = "iiBrasil/GerarNfseTexto.txt";
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Servico indisponivel & em manutencao"}, {"NumeroNota", ""}};
        }),
    Com(iiBrasil("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"</Prestador><Integridade>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "55"}, {"Link", "https://nfse.iibrasil.example/nota?n=55&c=IB55"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(iiBrasil, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
