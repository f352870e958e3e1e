// The rows of TcheInfo 2.04 (nfse/provedores/TcheInfo.cpp): one RPS per call, the header
// with the municipality, the user and the password, both escaped in "nfse:NfseWebService."
// operations.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// The header as sent, escaped once inside Nfsecabecmsg.
std::string Cabecalho(const std::string& municipio, const std::string& token) {
  return "<nfse:Nfsecabecmsg>&lt;cabecalho versao=\"1.00\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;&lt;versaoDados&gt;"
         "2.04&lt;/versaoDados&gt;&lt;CodigoIBGE&gt;" + municipio + "&lt;/CodigoIBGE&gt;&lt;CpfCnpj&gt;11222333000181"
         "&lt;/CpfCnpj&gt;&lt;Token&gt;" + token + "&lt;/Token&gt;&lt;/cabecalho&gt;</nfse:Nfsecabecmsg>";
}

LinhaProvedor TcheInfo(std::string operacao, std::string op, std::string raiz) {
  LinhaProvedor l;
  l.nome = "TcheInfo" + operacao;
  l.provedor = "TcheInfo";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://www.abrasf.org.br/nfse.xsdaction/ANFSEWEBSERVICE." + op;
  l.tipoConteudo = "text/xml";
  l.corpo = "NfseWebService." + op;
  l.campo = "Nfsedadosmsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.04/nfse_v2-04.xsd";
  l.resposta = "TcheInfo/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.usuario = "11222333000181";
  l.senha = "tk-tche-19";
  if (operacao == "GerarNfse") l.assinados = {"InfDeclaracaoPrestacaoServico"};
  if (operacao == "Cancelar") l.assinados = {"InfPedidoCancelamento"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // In homologation the header names 9999999; the RPS signed by its declaration's Id, its
    // taker TomadorServico without country codes. The token is masked in every saved file.
    Com(TcheInfo("GerarNfse", "GERARNFSE", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<InfDeclaracaoPrestacaoServico Id=\"Dec_7A1\">", "<TomadorServico>"};
          l.ausentes = {"<CodigoPais>"};
          l.trechosEnvelope = {Cabecalho("9999999", "tk-tche-19")};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"SegredosSalvos", "0"}};
        }),
    // A company gone over to production after its provider was made names its municipality
    // at once.
    Com(TcheInfo("GerarNfse", "GERARNFSE", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "TcheInfoGerarNfseAmbienteMudado";
          l.depoisDoProvedor = [](nfse::TRUDaNFSeX& c) { c.Configuracoes().WebServices().Ambiente = fiscal::taProducao; };
          l.trechosEnvelope = {Cabecalho("3501905", "tk-tche-19")};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "401"}};
        }),
    // A password with "<" and "&" is escaped once in the header and once more with it.
    Com(TcheInfo("GerarNfse", "GERARNFSE", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "TcheInfoGerarNfseTokenEscapado";
          l.senha = "tk<&>19";
          l.trechosEnvelope = {Cabecalho("9999999", "tk&amp;lt;&amp;amp;&amp;gt;19")};
          l.lido = {{"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    Com(TcheInfo("ConsultarNFSePorRps", "CONSULTARNFSERPS", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(TcheInfo("Cancelar", "CANCELARNFSE", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    Com(TcheInfo("EnviarLote", "", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}};
        }),
    Com(TcheInfo("GerarNfse", "GERARNFSE", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "TcheInfoRespostaCortada";
          l.resposta = "TcheInfo/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Nota1", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(TcheInfo, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
