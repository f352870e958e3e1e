// The rows of SimplISS (nfse/provedores/SimplISS.cpp): 1.00 with the message's root in the
// "sis" namespace and the user block in the body; 2.03 on the ABRASF actions of INfseService.
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor SimplISS(std::string operacao, std::string soap) {
  LinhaProvedor l;
  l.nome = "SimplISS" + operacao;
  l.provedor = "SimplISS";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.raiz = std::move(soap);  // the operation's element, with the message and the user block
  l.pastaSchemas = "SIMPLISS";  // validated by the provider before its root is moved
  l.resposta = "SimplISS/" + operacao + ".xml";
  l.usuario = "loja&1";
  l.senha = "se&nha<2";
  l.certificadoCliente = false;
  l.ajustarRps = [](nfse::TNFSe& n) {
    auto& i = n.Servico.ItemServico.New();
    i.Descricao = "Troca de oleo";
    i.Quantidade = nfse::D("1");
    i.ValorUnitario = nfse::D("1000");
  };
  return l;
}

LinhaProvedor SimplISS203(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SimplISS203" + operacao;
  l.provedor = "SimplISS";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/INfseService/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.resposta = "SimplISS/" + operacao + "203.xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot's root without its declaration in the "sis" namespace, then the user block,
    // user and password each escaped once; the service item as its own group; other
    // information after Status, where the schema has it.
    Com(SimplISS("EnviarLote", "RecepcionarLoteRps"),
        [](LinhaProvedor& l) {
          const auto item = l.ajustarRps;
          l.ajustarRps = [item](nfse::TNFSe& n) {
            item(n);
            n.OutrasInformacoes = "Pedido 12";
          };
          l.trechos = {"\"><sis:EnviarLoteRpsEnvio><nfse:LoteRps id=\"Lote_0009\">",
                       "</nfse:Status><nfse:OutrasInformacoes>Pedido 12</nfse:OutrasInformacoes>",
                       "<nfse:ItensServico><nfse:Descricao>Troca de oleo</nfse:Descricao><nfse:Quantidade>1.00</nfse:Quantidade>",
                       "</sis:EnviarLoteRpsEnvio><sis:pParam><sis1:P1>loja&amp;1</sis1:P1><sis1:P2>se&amp;nha&lt;2</sis1:P2>"
                       "</sis:pParam></sis:RecepcionarLoteRps>"};
          l.lido = {{"Protocolo", "SIS-3"}, {"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    Com(SimplISS("ConsultarSituacao", "ConsultarSituacaoLoteRps"),
        [](LinhaProvedor& l) {
          l.trechos = {"<sis:ConsultarSituacaoLoteRpsEnvio><nfse:Prestador>", "<nfse:Protocolo>PROT1</nfse:Protocolo>"};
          l.lido = {{"Situacao", "4"}, {"Sucesso", "S"}};
        }),
    Com(SimplISS("EnviarLote", "RecepcionarLoteRps"),
        [](LinhaProvedor& l) {
          l.nome = "SimplISSEnviarLoteSemSenha";
          l.senha.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
    // The RPS and the lot signed, the inner Rps with its Id, the lot declaring its namespace
    // again.
    Com(SimplISS203("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps xmlns=\"http://www.abrasf.org.br/nfse.xsd\" Id=\"Lote_0009\" versao=\"2.03\">",
                       "<Rps Id=\"Rps_7A1\">",
                       "<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "SIS-203"}, {"Sucesso", "S"}};
        }),
    Com(SimplISS203("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SimplISS203EnviarLoteAliquota4Casas";
          l.params = "Aliquota4Casas:";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Aliquota>5.0000</Aliquota>"};
          l.lido = {{"Protocolo", "SIS-203"}, {"Sucesso", "S"}};
        }),
    // The queries by RPS and by range under the service's own operation names.
    Com(SimplISS203("ConsultarNFSePorRps", "ConsultarNfseRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "88"}, {"Nota1.Rps", "7"}};
        }),
    Com(SimplISS203("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NumeroNfseInicial>101</NumeroNfseInicial>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "88"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SimplISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
