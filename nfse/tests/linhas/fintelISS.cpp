// The rows of fintelISS (nfse/provedores/fintelISS.cpp), 2.00 and 2.02: both with the data
// of 2.02 in "web:" operations; 2.02 with its list of services.
#include "nfse/tests/TabelaProvedores.h"

#include <fstream>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse_teste {
namespace {

LinhaProvedor Fintel(std::string versao, std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "fintelISS" + std::string(versao == "2.00" ? "200" : "202") + operacao;
  l.provedor = "fintelISS";
  l.versao = versao;
  l.operacao = operacao;
  l.acao = "http://finteliss.nfse.example/WebService/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.resposta = "fintelISS/" + operacao + ".xml";
  l.ini = "ProXMLNameSpace=http://www.abrasf.org.br/nfse.xsd";
  // The data of 2.02 whatever the layout.
  l.trechosEnvelope = {"<web:" + soap + "><web:cabecalho>&lt;cabecalho versao=\"2.02\"",
                       "&lt;versaoDados&gt;2.02&lt;/versaoDados&gt;", "xmlns:web=\"http://finteliss.nfse.example/WebService\""};
  if (versao == "2.00") l.schema = "FINTEL/nfseV202.xsd";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // 2.00: the RPS and the lot signed, the lot with its version.
    Com(Fintel("2.00", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.02\">", "<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "FIN-8"}, {"Sucesso", "S"}};
        }),
    Com(Fintel("2.00", "Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // 2.02: only the lot signed, without its version; the services listed after the Rps,
    // the totals at the end, dates with their time, the taker as TomadorServico.
    Com(Fintel("2.02", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\">", "<Rps Id=\"rps7A1\">",
                       "<DataEmissao>2024-03-05T10:00:00</DataEmissao>",
                       "</Rps><ListaServicos></ListaServicos><Competencia>2024-03-05T00:00:00</Competencia>", "<TomadorServico>",
                       "<ValoresServico><ValorPis>6.50</ValorPis><ValorCofins>0.00</ValorCofins>"};
          l.ausentes = {"<InfDeclaracaoPrestacaoServico Id=", "<Servico><Valores>"};
          l.lido = {{"Protocolo", "FIN-8"}, {"Sucesso", "S"}};
        }),
    // One RPS signed by the Id of its inner Rps, the declaration having none.
    Com(Fintel("2.02", "GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"Rps"};
          l.lido = {{"Nota1", "101"}, {"Sucesso", "S"}};
        }),
    // An answer's xsi:nil attributes go before it is read.
    Com(Fintel("2.02", "ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}, {"Sucesso", "S"}}; }),
    Com(Fintel("2.02", "Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(fintelISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// Three service items give three services of the list, each with its own values and text,
// escaped in every municipality, 3304557 included.
TEST(fintelISSItens, TresServicosComSeusValoresETextosEscapados) {
  for (const int municipio : {3304557, 3501905}) {
    fiscal_teste::Instalacao inst;
    std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
        << "[" << municipio << "]\nNome=Teste\nUF=RJ\nProvedor=fintelISS\nVersao=2.02\n";
    nfse::TRUDaNFSeX c;
    c.Configuracoes().Geral().setCodigoMunicipio(municipio);
    ASSERT_NE(c.Provider(), nullptr);
    auto& n = c.NotasFiscais().New().NFSe;
    PreencherRps(n, "7");
    n.Prestador.Endereco.CodigoMunicipio = std::to_string(municipio);
    for (const char* texto : {"Troca de <filtro>", "Oleo & graxa", "Revisao"}) {
      auto& item = n.Servico.ItemServico.New();
      item.Descricao = texto;
      item.ValorTotal = nfse::D("100");
    }
    const std::string rps = c.NotasFiscais().Items(0).GerarXML();
    ASSERT_NO_THROW(fiscal::TDocumentoXml{rps}) << rps;
    const fiscal::TDocumentoXml doc(rps);
    const auto* lista = nfse::xml::Achar(doc.Raiz(), "ListaServicos");
    ASSERT_NE(lista, nullptr) << rps;
    std::vector<std::string> textos;
    for (const auto* s = lista->children; s; s = s->next)
      if (s->type == XML_ELEMENT_NODE) {
        textos.push_back(nfse::xml::Texto(s, "Discriminacao"));
        EXPECT_EQ(nfse::xml::Texto(nfse::xml::Filho(s, "Valores"), "ValorServicos"), "100.00");
      }
    EXPECT_EQ(textos, (std::vector<std::string>{"Troca de <filtro>", "Oleo & graxa", "Revisao"})) << municipio;
    EXPECT_NE(rps.find("Troca de &lt;filtro&gt;"), std::string::npos) << rps;
  }
}

}  // namespace
}  // namespace nfse_teste
