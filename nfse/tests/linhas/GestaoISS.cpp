// The rows of GestaoISS 2.02 (nfse/provedores/GestaoISS.cpp): the ABRASF "Request"
// operations, every message signed, the answer escaped under "outputXML".
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

LinhaProvedor GestaoISS(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "GestaoISS" + operacao;
  l.provedor = "GestaoISS";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.02/nfse_v2-02.xsd";
  l.resposta = "GestaoISS/" + operacao + ".xml";
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

// A lot of the test company's RPS changed by `ajustar`: its texts as `trechos`, without `ausentes`.
LinhaProvedor Lote(std::string nome, std::function<void(nfse::TNFSe&)> ajustar, std::vector<std::string> trechos,
                   std::vector<std::string> ausentes, std::string params = "") {
  return Com(GestaoISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "GestaoISSEnviarLote" + nome;
    l.ajustarRps = std::move(ajustar);
    l.params = std::move(params);
    l.assinados = kLoteAssinado;
    l.trechos = std::move(trechos);
    l.ausentes = std::move(ausentes);
    l.lido = {{"Protocolo", "GI-12"}, {"Sucesso", "S"}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // Every RPS and the lot signed; the service item in digits only.
    Com(GestaoISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"<ItemListaServico>1401</ItemListaServico>", "<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "GI-12"}, {"Sucesso", "S"}};
        }),
    // A company of the Simples Nacional writes its rate even when it is zero; another
    // company's zero rate is left out.
    Lote("SimplesAliquotaZero",
         [](nfse::TNFSe& n) {
           n.OptanteSimplesNacional = nfse::snSim;
           n.Servico.Valores.Aliquota = nfse::D("0");
         },
         {"<Aliquota>0.00</Aliquota>", "<OptanteSimplesNacional>1</OptanteSimplesNacional>"}, {}),
    Lote("AliquotaZero", [](nfse::TNFSe& n) { n.Servico.Valores.Aliquota = nfse::D("0"); }, {}, {"<Aliquota>"}),
    // The Params that choose the item's form change nothing here.
    Lote("ParamsDoItem", [](nfse::TNFSe& n) { n.Servico.ItemListaServico = "14.01"; },
         {"<ItemListaServico>1401</ItemListaServico>"}, {}, "FormatarItemServicoNaoSeAplica:"),
    // A value is escaped once in the message and once more as the message's text.
    Com(GestaoISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "GestaoISSEnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = kLoteAssinado;
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          l.trechosEnvelope = {"Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro"};
          l.lido = {{"Protocolo", "GI-12"}, {"Sucesso", "S"}};
        }),
    Com(GestaoISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "GestaoISSEnviarLoteRecusado";
          l.resposta = "GestaoISS/EnviarLoteRecusado.xml";
          l.assinados = kLoteAssinado;
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10"}, {"Erro1", "RPS ja informado"}, {"Protocolo", ""}};
        }),
    Com(GestaoISS("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "GestaoISSEnviarLoteRespostaVazia";
          l.resposta = "GestaoISS/Vazia.xml";
          l.assinados = kLoteAssinado;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X212"}, {"Protocolo", ""}};
        }),
    // The answer's line breaks and blanks between tags taken out, its text decoded once.
    Com(GestaoISS("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(GestaoISS("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(GestaoISS("Substituir", "SubstituirNfse", "SubstituirNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento", "InfDeclaracaoPrestacaoServico", "SubstituicaoNfse"};
          l.lido = {{"Sucesso", "S"}, {"NotaSubstituida", "101"}, {"NotaSubstituidora", "402"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(GestaoISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
