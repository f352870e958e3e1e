// The rows of MegaSoft (nfse/provedores/MegaSoft.cpp): its own 1.00 messages, one RPS per
// call and the query by RPS, on the service's root.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor MegaSoft(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "MegaSoft" + operacao;
  l.provedor = "MegaSoft";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://megasoftarrecadanet.com.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "MEGASOFT/nfse_v01.xsd";
  l.resposta = "MegaSoft/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The RPS signed, without what the service's schema lacks: its series and type, the
    // taker's contact, the status, the tax flags; dates with their time.
    Com(MegaSoft("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<GerarNfseEnvio xmlns=\"http://megasoftarrecadanet.com.br/xsd/nfse_v01.xsd\">",
                       "<IdentificacaoRps><Numero>7</Numero></IdentificacaoRps><DataEmissao>2024-03-05T"};
          l.ausentes = {"<Serie>", "<Tipo>", "<Status>", "<Contato>", "<Competencia>", "<OptanteSimplesNacional>",
                        "<IncentivoFiscal>", "<ItemListaServico>", "<ExigibilidadeISS>", "<ValorIss>"};
          l.trechosEnvelope = {"&lt;versaoDados&gt;1.00&lt;/versaoDados&gt;"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(MegaSoft("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "MegaSoftGerarNfseRecusado";
          l.resposta = "MegaSoft/GerarNfseRecusado.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E45,X202"}, {"Erro1", "Tomador sem CPF/CNPJ"}};
        }),
    // The RPS named by its number alone.
    Com(MegaSoft("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<IdentificacaoRps><Numero>7</Numero></IdentificacaoRps><Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // A lot or a cancellation has no schema of the service: refused before sending.
    Com(MegaSoft("EnviarLote", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    Com(MegaSoft("Cancelar", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(MegaSoft, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
