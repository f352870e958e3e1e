// The rows of Pronim 1.00, 2.02 and 2.03 (nfse/provedores/Pronim.cpp): the tem: operations
// of its generation and query services, the messages sent without the ABRASF namespace.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "http://tempuri.org";

LinhaProvedor Pronim(std::string operacao, std::string servico, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Pronim" + operacao;
  l.provedor = "Pronim";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kRaiz) + servico + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xmlEnvio";
  l.raiz = std::move(raiz);
  // Validated by the provider in the ABRASF namespace; sent without it.
  l.pastaSchemas = "PRONIN";
  l.resposta = "Pronim/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kRaiz;
  l.certificadoCliente = false;
  return l;
}

// 2.02 and 2.03: the message in CDATA, the header of the version, validated by the
// version's schema in the ABRASF namespace and sent without it.
LinhaProvedor Pronim2(std::string versao, std::string operacao, std::string servico, std::string soap,
                      std::string raiz) {
  LinhaProvedor l = Pronim(operacao, std::move(servico), std::move(soap), std::move(raiz));
  const std::string atrib = versao.substr(0, 1) + versao.substr(2);
  l.nome = "Pronim" + atrib + operacao;
  l.versao = versao;
  l.pastaSchemas = versao == "2.03" ? "PRONIN" : "abrasf/v2.02";
  l.resposta = "Pronim202/" + operacao + ".xml";
  l.trechosEnvelope = {"<tem:cabecalho versao=\"" + atrib + "\"><tem:versaoDados>" + versao +
                           "</tem:versaoDados></tem:cabecalho>",
                       "<tem:xmlEnvio><![CDATA[<" + l.raiz};
  l.ausentes = {"http://www.abrasf.org.br/nfse.xsd"};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // No default namespace on any element; the lot signed over what is sent.
    Com(Pronim("EnviarLote", "/INFSEGeracao/", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio><LoteRps id=\"Lote_0009\">", "<ListaRps><Rps><InfRps",
                       "<BaseCalculo>0.00</BaseCalculo>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PR-7"}};
        }),
    Com(Pronim("ConsultarSituacao", "/INFSEConsultas/", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarSituacaoLoteRpsEnvio><Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}};
        }),
    Com(Pronim("Cancelar", "/INFSEGeracao/", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    // The lot signed over what is sent; the header of each version.
    Com(Pronim2("2.02", "EnviarLote", "/INFSEGeracao/", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio><LoteRps Id=\"Lote_0009\" versao=\"2.02\">"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PR202-5"}};
        }),
    Com(Pronim2("2.03", "EnviarLote", "/INFSEGeracao/", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.03\">"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PR202-5"}};
        }),
    // The RPS signed; whole amounts without decimals, others with theirs; no retention's
    // responsible without withholding, no country for a taker at home.
    Com(Pronim2("2.02", "GerarNfse", "/INFSEGeracao/", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<ValorServicos>1000</ValorServicos>", "<ValorPis>6.50</ValorPis>"};
          l.ausentes.push_back("<ResponsavelRetencao>");
          l.ausentes.push_back("<CodigoPais>");
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}, {"Nota1.Rps", "7"}};
        }),
    // Withheld ISS names who withholds it; a taker abroad keeps the country.
    Com(Pronim2("2.03", "GerarNfse", "/INFSEGeracao/", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Pronim203GerarNfseRetidoTomadorNoExterior";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.Valores.IssRetido = nfse::stRetencao;
            n.Servico.Valores.ValorIssRetido = nfse::D("50");
            n.Servico.ResponsavelRetencao = nfse::rtTomador;
            n.Tomador.Endereco.CodigoMunicipio = "9999999";
            n.Tomador.Endereco.CodigoPais = 249;
          };
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<ResponsavelRetencao>1</ResponsavelRetencao>", "<CodigoPais>0249</CodigoPais>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    // A company of the Simples Nacional writes its rate even when it is zero.
    Com(Pronim2("2.02", "GerarNfse", "/INFSEGeracao/", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Pronim202GerarNfseSimplesSemAliquota";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.OptanteSimplesNacional = nfse::snSim;
            n.Servico.Valores.Aliquota = nfse::D("0");
          };
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Aliquota>0</Aliquota>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    Com(Pronim2("2.02", "ConsultarNFSePorRps", "/INFSEConsultas/", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}}; }),
    Com(Pronim2("2.03", "Cancelar", "/INFSEGeracao/", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Pronim("EnviarLote", "", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "PronimSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Pronim, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
