// The rows of SigCorp 2.03 and 2.04 (nfse/provedores/SigCorp.cpp): 2.03 on a generic SOAP
// service with the header and message escaped and its answers' dates in the orders the
// municipality's FormatoData names; 2.04 with the message in CDATA in the operations of the
// table's namespace.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor SigCorp(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SigCorp" + operacao;
  l.provedor = "SigCorp";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.resposta = "SigCorp/" + operacao + ".xml";
  l.certificadoCliente = false;
  return l;
}

constexpr const char* kNamespaces204 = "ProNameSpace=http://sigcorp.municipio.test/producao/ws\n"
                                       "HomNameSpace=http://sigcorp.municipio.test/homologacao/ws";

LinhaProvedor SigCorp204(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SigCorp204" + operacao;
  l.provedor = "SigCorp";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://sigcorp.municipio.test/homologacao/ws#" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.04/nfse_v2-04.xsd";
  l.resposta = "SigCorp204/" + operacao + ".xml";
  l.ini = kNamespaces204;
  l.trechosEnvelope = {"xmlns:ws=\"http://sigcorp.municipio.test/homologacao/ws\"", "<ws:" + soap + "><xml><![CDATA[<"};
  return l;
}

LinhaProvedor Lote() {
  return Com(SigCorp("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [](LinhaProvedor& l) {
    l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
    l.lido = {{"Protocolo", "SC-21"}, {"Sucesso", "S"}, {"Data", "2024-03-05 10:20:30"}};
  });
}

LinhaProvedor Cancelar(std::string nome, std::string resposta, std::string params,
                       std::map<std::string, std::string> lido) {
  return Com(SigCorp("Cancelar", "CancelaNota", "CancelarNfseEnvio"), [&](LinhaProvedor& l) {
    l.nome = "SigCorpCancelar" + nome;
    l.resposta = "SigCorp/" + resposta + ".xml";
    l.params = std::move(params);
    l.assinados = {"InfPedidoCancelamento"};
    l.lido = std::move(lido);
  });
}

LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SigCorpResposta" + arquivo;
    l.resposta = "SigCorp/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS signed, the lot not; the federal taxes, the ISS and the discounts written
    // even at zero; the lot's receipt date read month first.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechos = {"<ValorCofins>0.00</ValorCofins>", "<ValorInss>0.00</ValorInss>", "<ValorIr>0.00</ValorIr>",
                       "<ValorCsll>0.00</ValorCsll>", "<ValorIss>0.00</ValorIss>",
                       "<DescontoIncondicionado>0.00</DescontoIncondicionado>",
                       "<DescontoCondicionado>0.00</DescontoCondicionado>", "<Aliquota>5.00</Aliquota>"};
          l.trechosEnvelope = {"<tem:RecepcionarLoteRps><tem:nfseCabecMsg>&lt;cabecalho versao=\"2.03\"",
                               "&lt;versaoDados&gt;2.03&lt;/versaoDados&gt;"};
        }),
    // The note's date year first without FormatoData.
    Com(SigCorp("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.DataEmissao", "2024-03-05 10:20:30"}};
        }),
    // Day first where FormatoData names it; with both orders named, month first wins.
    Com(SigCorp("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SigCorpGerarNfseDiaMes";
          l.resposta = "SigCorp/GerarNfseDiaMes.xml";
          l.params = "FormatoData:NFSeDDMMAAAA";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "401"}, {"Nota1.DataEmissao", "2024-03-05 10:20:30"}};
        }),
    Com(SigCorp("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SigCorpGerarNfseMesVence";
          l.resposta = "SigCorp/GerarNfseDiaMes.xml";
          l.params = "FormatoData:NFSeDDMMAAAA,NFSeMMDDAAAA";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "401"}, {"Nota1.DataEmissao", "2024-05-03 10:20:30"}};
        }),
    Com(SigCorp("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    // The confirmation one level deeper, its date year first without FormatoData.
    Cancelar("", "Cancelar", "", {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}),
    Cancelar("MesDia", "CancelarMesDia", "FormatoData:CancMMDDAAAA",
             {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}),
    // The layout's form, without Cancelamento, is not this service's confirmation.
    Cancelar("SemCancelamento", "CancelarSemCancelamento", "", {{"Sucesso", "N"}, {"Erros", "X204"}}),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X999"),

    // 2.04: every RPS and the lot signed, the issuer in Prestador; no header element; the
    // homologation namespace for the declaration and the actions even with production's set.
    Com(SigCorp204("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<Prestador><CpfCnpj>", "<TomadorServico>", "versao=\"2.04\""};
          l.ausentes = {"<CodigoPais>"};
          l.lido = {{"Protocolo", "SC-24"}, {"Sucesso", "S"}};
        }),
    Com(SigCorp204("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    // The range's last number written even when it is the first.
    Com(SigCorp204("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NumeroNfseInicial>101</NumeroNfseInicial><NumeroNfseFinal>101</NumeroNfseFinal>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    Com(SigCorp204("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // A municipality without the namespace of its environment is refused before sending.
    Com(SigCorp204("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SigCorp204SemNamespace";
          l.ini = "ProNameSpace=http://sigcorp.municipio.test/producao/ws";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SigCorp, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
