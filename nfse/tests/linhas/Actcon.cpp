// The rows of Actcon 2.01 and 2.02 (nfse/provedores/Actcon.cpp): the ABRASF operations in
// the service's root, action and message namespace from the municipality's table.
#include <fstream>

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs201 = "http://nfevaladares.portalfacil.com.br/homologacao/schema/nfse_v201.xsd";
constexpr const char* kNs202 = "http://nfejf.portalfacil.com.br/nfseserv/schema/nfse_v202.xsd";
constexpr const char* kRaiz = "http://nfse.actcon.example/nfseserv/webservice/servicos";
constexpr const char* kAcao = "http://nfse.actcon.example/nfseserv/";

std::string Ini(const char* ns) {
  return std::string("HomNameSpace=") + kRaiz + "\nHomSoapAction=" + kAcao + "\nHomXMLNameSpace=" + ns;
}

LinhaProvedor Actcon(std::string versao, std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  const bool v201 = versao == "2.01";
  l.nome = "Actcon" + std::string(v201 ? "201" : "202") + operacao;
  l.provedor = "Actcon";
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = kAcao + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = v201 ? "ACTCON/nfse_v201.xsd" : "ACTCON/nfse_v202.xsd";
  l.resposta = "Actcon/" + operacao + ".xml";
  l.ini = Ini(v201 ? kNs201 : kNs202);
  return l;
}

// Without one of the table's three settings nothing is sent, and the error names it.
LinhaProvedor SemConfiguracao(const std::string& chave, const std::string& oQue) {
  return Com(Actcon("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "ActconSem" + chave;
    const auto i = l.ini.find("Hom" + chave + "=");
    l.ini.erase(i, l.ini.find('\n', i) == std::string::npos ? std::string::npos : l.ini.find('\n', i) + 1 - i);
    l.recusado = true;
    l.lido = {{"Erros", "X999"},
              {"Erro1", "O município 3501905 não tem " + oQue + ": falta a configuração Hom" + chave +
                            " na tabela de municípios."},
              {"Sucesso", "N"}};
  });
}

// An answer the reader cannot take as the lot's receipt is an error, never a success.
LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Actcon("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "Actcon201Resposta" + arquivo;
    l.resposta = "Actcon/" + arquivo + ".xml";
    l.assinados = {"LoteRps"};
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot signed, its RPS not; dates without time; the taker as TomadorServico.
    Com(Actcon("2.01", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {std::string("<EnviarLoteRpsEnvio xmlns=\"") + kNs201 + "\">", "<DataEmissao>2024-03-05</DataEmissao>",
                       "<Competencia>2024-03-05</Competencia>", "<TomadorServico>"};
          l.lido = {{"Protocolo", "AC-55"}, {"Sucesso", "S"}};
        }),
    SemConfiguracao("NameSpace", "o namespace do serviço"),
    SemConfiguracao("SoapAction", "a ação SOAP do serviço"),
    SemConfiguracao("XMLNameSpace", "o namespace das mensagens"),
    RespostaRuim("Erro", "E160"),
    RespostaRuim("Vazia", "X201"),
    RespostaRuim("Html", "X999"),
    RespostaRuim("Cortada", "X999"),
    // The note returned stored in the note of its RPS.
    Com(Actcon("2.01", "ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "302"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // 2.02 with the municipality's Params naming DataEmissao a date (in any case): the date
    // alone, as its published schema takes it; the rate as a fraction, the taker as Tomador.
    Com(Actcon("2.02", "GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.params = "DataEmissao:date";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<DataEmissao>2024-03-05</DataEmissao>", "<Competencia>2024-03-05</Competencia>",
                       "<Aliquota>0.05</Aliquota>", "<Tomador>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "301"}, {"Nota1.Rps", "7"}};
        }),
    // Without that Params key the issue date carries its time, which that schema refuses
    // before anything is sent.
    Com(Actcon("2.02", "GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Actcon202GerarNfseDataComHora";
          l.recusado = true;
          l.lido = {{"Erros", "X800"},
                    {"Erro1", std::string("Erro de Validação: Linha 1: Element '{") + kNs202 +
                                  "}DataEmissao': '2024-03-05T10:00:00' is not a valid value of the atomic type "
                                  "'xs:date'.\n"}};
        }),
    // Request values escaped once, in the message and in the body that carries it.
    Com(Actcon("2.02", "GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Actcon202GerarNfseEscapada";
          l.params = "DataEmissao:Date";
          l.discriminacao = "Oleo & filtro <5W30>";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<Discriminacao>Oleo &amp; filtro &lt;5W30&gt;</Discriminacao>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // The header: versao 1.00 of the header, 2.02 of the data.
    Com(Actcon("2.02", "GerarNfse", "GerarNfse", "cabecalho"),
        [](LinhaProvedor& l) {
          l.nome = "Actcon202Cabecalho";
          l.campo = "nfseCabecMsg";
          l.params = "DataEmissao:Date";
          l.schema.clear();
          l.pastaSchemas = "ACTCON";
          l.trechos = {"<cabecalho versao=\"1.00\"", "<versaoDados>2.02</versaoDados>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(Actcon("2.02", "Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Actcon, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// Each municipality's schemas of each environment in a folder of their own, below the
// provider's and version's.
TEST(ActconSchemas, NaPastaDoMunicipioEDoAmbiente) {
  for (const char* versao : {"2.01", "2.02"}) {
    SCOPED_TRACE(versao);
    fiscal_teste::Instalacao inst;
    std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
        << "[3127701]\nNome=Governador Valadares\nUF=MG\nProvedor=Actcon\nVersao=" << versao << "\n"
        << Ini(std::string(versao) == "2.01" ? kNs201 : kNs202) << "\n";
    nfse::TRUDaNFSeX c;
    Preparar(c, inst.dir.path());
    const std::string base = (inst.dir / "schemas").string() + "/";
    c.Configuracoes().Arquivos().setPathSchemas(base);
    c.Configuracoes().Geral().setCodigoMunicipio(3127701);
    ASSERT_NE(c.Provider(), nullptr);
    EXPECT_EQ(c.Provider()->GetSchemaPath(), base + "Actcon/" + versao + "/3127701/Homologacao/");
    c.Configuracoes().WebServices().Ambiente = fiscal::taProducao;
    c.Configuracoes().Geral().setCodigoMunicipio(3127701);
    EXPECT_EQ(c.Provider()->GetSchemaPath(), base + "Actcon/" + versao + "/3127701/Producao/");
  }
}

}  // namespace
}  // namespace nfse_teste
