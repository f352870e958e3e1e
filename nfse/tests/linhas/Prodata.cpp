// The rows of Prodata 2.01 (nfse/provedores/Prodata.cpp): "ser:...Request" operations on the
// service's root, lots only, everything signed.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

// Fills in what the rows share, and each row's lambda then adds or replaces what differs. The two
// names play separate parts: operacao picks the test name and the answer file, soap the action and
// the request element. So "Cancelar" with "CancelarNfse" reads Prodata/Cancelar.xml and expects
// <ser:CancelarNfseRequest>.
LinhaProvedor Prodata(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Prodata" + operacao;
  l.provedor = "Prodata";
  l.versao = "2.01";
  l.operacao = operacao;
  l.acao = "http://services.nfse.prodata.com.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "Prodata/" + operacao + ".xml";
  l.trechosEnvelope = {"xmlns:ser=\"http://services.nfse.prodata.com.br\"", "<ser:" + soap + "Request>"};
  return l;
}

// Must stay defined above kLinhas: namespace-scope objects of one file are initialised in order,
// and the rows copy this list while kLinhas is being built.
const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    // The federal taxes and the rate written even when zero, the ISS value never; the item
    // without its leading zero.
    Com(Prodata("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          // ValorIss gets a nonzero 50 so that its absence shows the field is left out whatever
          // its value, not merely when zero. The item goes in as "0107" and must come out as
          // "1.07".
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.Valores.ValorPis = nfse::D("0");
            n.Servico.Valores.Aliquota = nfse::D("0");
            n.Servico.Valores.ValorIss = nfse::D("50");
            n.Servico.ItemListaServico = "0107";
          };
          l.assinados = kLoteAssinado;
          l.trechos = {"<ValorPis>0.00</ValorPis>", "<ValorCofins>0.00</ValorCofins>", "<ValorInss>0.00</ValorInss>",
                       "<ValorIr>0.00</ValorIr>", "<ValorCsll>0.00</ValorCsll>", "<Aliquota>0.00</Aliquota>",
                       "<ItemListaServico>1.07</ItemListaServico>", "versao=\"2.01\""};
          // The closing bracket matters: without it the text would also match longer tags such as
          // <ValorIssRetido>.
          l.ausentes = {"<ValorIss>"};
          l.lido = {{"Protocolo", "PD-6"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(Prodata("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          // Replaces the name built from the operation, which the row above already uses.
          l.nome = "ProdataEnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = kLoteAssinado;
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          // Appended, not assigned, so the namespace and request element fragments set by
          // Prodata() are still checked. The message's "&lt;" becomes "&amp;lt;" here, its "&amp;"
          // becomes "&amp;amp;".
          l.trechosEnvelope.push_back("Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro");
          l.lido = {{"Protocolo", "PD-6"}, {"Sucesso", "S"}};
        }),
    Com(Prodata("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; }),
    Com(Prodata("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          // The expected text has a plain "&", as the value is compared after unescaping.
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // The range query answered under ConsultarNfsePorFaixaResposta.
    Com(Prodata("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(Prodata("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

// Google Test needs the names NomeDaLinha gives to be unique within this instantiation.
INSTANTIATE_TEST_SUITE_P(Prodata, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
