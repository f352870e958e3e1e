// The rows of SystemPro 2.01 (nfse/provedores/SystemPro.cpp): "ns2:" operations of the
// table's namespace without SOAP action, the RPS messages in CDATA and the others escaped.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Describes calls and their expected results as rows for a parameterised suite. The namespace set
// here for both environments must match, final "/" included, the "xmlns:ns2" text the helper
// expects in the envelope. The helper's flag chooses which wrapping of the message is expected,
// and the lambda passed to Com adds the signatures, fragments and values read. Rows that repeat an
// operation rename themselves, since the helper's name comes from the operation alone.
constexpr const char* kNamespaces = "ProNameSpace=http://systempro.municipio.test/\n"
                                    "HomNameSpace=http://systempro.municipio.test/";

LinhaProvedor SystemPro(std::string operacao, std::string soap, std::string raiz, bool cdata) {
  LinhaProvedor l;
  l.nome = "SystemPro" + operacao;
  l.provedor = "SystemPro";
  l.versao = "2.01";
  l.operacao = operacao;
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "nfseDadosMsg";
  // Copied, not moved, because the envelope fragment below still reads it.
  l.raiz = raiz;
  l.schema = "SYSTEMPRO/nfse_v2_01.xsd";
  l.resposta = "SystemPro/" + operacao + ".xml";
  l.ini = kNamespaces;
  // With the flag set, "GerarNfseEnvio" gives "<nfseDadosMsg><![CDATA[<GerarNfseEnvio"; without
  // it, "CancelarNfseEnvio" gives "<nfseDadosMsg>&lt;CancelarNfseEnvio".
  l.trechosEnvelope = {"xmlns:ns2=\"http://systempro.municipio.test/\"",
                       cdata ? "<nfseDadosMsg><![CDATA[<" + raiz : "<nfseDadosMsg>&lt;" + raiz};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot signed; no inner Rps group even with a number; the federal taxes, the ISS and
    // the rate written.
    Com(SystemPro("EnviarLoteSincrono", "EnviarLoteRpsSincrono", "EnviarLoteRpsSincronoEnvio", true),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<ValorCofins>0.00</ValorCofins>", "<ValorIss>0.00</ValorIss>", "<Aliquota>5.00</Aliquota>"};
          l.ausentes = {"<IdentificacaoRps>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}};
        }),
    Com(SystemPro("GerarNfse", "GerarNfse", "GerarNfseEnvio", true),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.ausentes = {"<IdentificacaoRps>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    // The range query escaped, its last number written.
    Com(SystemPro("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio", false),
        [](LinhaProvedor& l) {
          // One fragment spans both elements, so it fixes their order and adjacency as well as the
          // equal bounds, 101 to 101.
          l.trechos = {"<NumeroNfseInicial>101</NumeroNfseInicial><NumeroNfseFinal>101</NumeroNfseFinal>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    Com(SystemPro("Cancelar", "CancelarNfse", "CancelarNfseEnvio", false),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(SystemPro("GerarNfse", "GerarNfse", "GerarNfseEnvio", true),
        [](LinhaProvedor& l) {
          l.nome = "SystemProSemNamespace";
          // Drops the namespaces the helper set, leaving the row without either environment's
          // entry.
          l.ini = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(SystemPro("GerarNfse", "GerarNfse", "GerarNfseEnvio", true),
        [](LinhaProvedor& l) {
          l.nome = "SystemProRespostaCortada";
          // The request is the same as in the normal row, so its signature is still expected; only
          // the answer differs.
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.resposta = "SystemPro/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Nota1", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SystemPro, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
