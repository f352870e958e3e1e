// The rows of WebFisco and of Facundo, FGMaiss and PriMax, which speak its protocol
// (nfse/provedores/WebFisco.cpp): each message the SOAP body itself with the user, the
// password and the municipality's CNPJ; the SOAP actions on the table's base; nothing
// signed, no client certificate.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/RUDaNFSeXClass.h"
#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

constexpr const char* kBase = "http://webfisco.teste/issqn/wservice/";

void UmItem(nfse::TNFSe& n) {
  auto& i = n.Servico.ItemServico.New();
  i.ItemListaServico = "14.01";
  i.Aliquota = nfse::D("5");
  i.ValorUnitario = nfse::D("1000");
  i.Descricao = "Troca de oleo";
}

LinhaProvedor WebFisco(std::string operacao, std::string raiz, std::string acao) {
  LinhaProvedor l;
  l.nome = "WebFisco" + operacao;
  l.provedor = "WebFisco";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = kBase + acao;
  l.tipoConteudo = "text/xml";
  l.corpo = raiz;
  l.raiz = std::move(raiz);
  l.resposta = "WebFisco/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.usuario = "loja";
  l.senha = "a&<b>";
  l.cnpjPrefeitura = "46.634.044/0001-74";
  l.ini = std::string("ProSoapAction=") + kBase + "\nHomSoapAction=" + kBase + "\n";
  l.trechos = {"<usuario xsi:type=\"xsd:string\">loja</usuario><pass xsi:type=\"xsd:string\">a&amp;&lt;b&gt;</pass>"
               "<prf xsi:type=\"xsd:string\">46.634.044/0001-74</prf>"};
  l.ajustarRps = UmItem;
  return l;
}

LinhaProvedor Gerar() {
  auto l = WebFisco("GerarNfse", "EnvNfe", "wsnfe_teste_homologacao.php/EnvNfe");
  l.trechos.push_back("<ctr xsi:type=\"xsd:string\">7</ctr>");
  l.trechos.push_back("<item1 xsi:type=\"xsd:string\">14.01</item1><item2 xsi:type=\"xsd:string\"/>");
  l.trechos.push_back("<val1 xsi:type=\"xsd:string\">1000.00</val1>");
  l.trechos.push_back("<txt xsi:type=\"xsd:string\">Troca de oleo</txt>");
  l.trechos.push_back("<descoutros xsi:type=\"xsd:string\"/>");
  // In homologation the company writes its own identity.
  l.ausentes = {"57.657.017/0001-33", "44.232.272/0001-92", "00.000.000/0000-00"};
  l.lido = {{"Sucesso", "S"}, {"Situacao", "OK"}, {"SegredosSalvos", "0"}};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Gerar(),
    // The municipality whose test environment asks for the service's test account.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoGerarNfseContaDeTeste";
          l.params = "ContaDeTeste:";
          l.trechos = {"<prf xsi:type=\"xsd:string\">00.000.000/0000-00</prf>"
                       "<usr xsi:type=\"xsd:string\">57.657.017/0001-33</usr>"};
          l.ausentes = {"46.634.044/0001-74"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // In production the company's own, with the production action.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoGerarNfseProducao";
          l.producao = true;
          l.params = "ContaDeTeste:";
          l.acao = std::string(kBase) + "wsnfeenvia.php/EnvNfe";
          l.ausentes = {"57.657.017/0001-33", "00.000.000/0000-00"};
        }),
    // A refusal in okk, in the answer's own charset.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoGerarNfseErro";
          l.resposta = "WebFisco/GerarNfseErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "RPS 7 já enviado para este prestador"}};
        }),
    // A page in place of the service's answer is no success.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoGerarNfsePagina";
          l.resposta = "WebFisco/Pagina.html";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    // Without items: an alert naming the field, and the RPS goes.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoGerarNfseSemItens";
          l.ajustarRps = nullptr;
          l.trechos = {"<txt xsi:type=\"xsd:string\"/>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(WebFisco("ConsultarNFSePorRps", "ConsultaNfe", "wsnfeconsultaxml.php/ConsultaNfe"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<ctr xsi:type=\"xsd:string\">7</ctr><tipo xsi:type=\"xsd:string\">2</tipo>");
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "301"},
                    {"CodigoVerificacao", "WF3K9Q"},
                    {"Link", "https://nfe.webfisco.teste/nfe.php?n=301&c=WF3K9Q"},
                    {"Data", "2024-03-05 11:20:30"},
                    {"Notas", "1"},
                    {"Nota1", "301"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Itens", "1"},
                    {"SegredosSalvos", "0"}};
        }),
    // No note: nothing stored.
    Com(WebFisco("ConsultarNFSePorRps", "ConsultaNfe", "wsnfeconsultaxml.php/ConsultaNfe"),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoConsultarNFSePorRpsNaoEncontrada";
          l.resposta = "WebFisco/ConsultarNFSePorRpsNaoEncontrada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Nota fiscal não localizada"}, {"Notas", "0"}};
        }),
    // The placeholder address "*" is refused before anything is sent.
    Com(WebFisco("ConsultarNFSePorRps", "ConsultaNfe", "wsnfeconsultaxml.php/ConsultaNfe"),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoEnderecoAsterisco";
          l.ini += "HomConsultarNFSeRps=*\n";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O município Amparo (3501905) não tem o endereço deste serviço: falta a "
                              "configuração HomConsultarNFSeRps na tabela de municípios."}};
        }),
    // Without the municipality's CNPJ nothing is sent.
    Com(WebFisco("ConsultarNFSePorRps", "ConsultaNfe", "wsnfeconsultaxml.php/ConsultaNfe"),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoSemCNPJPrefeitura";
          l.cnpjPrefeitura = "";
          l.recusado = true;
          l.lido = {{"Erros", "X133"}};
        }),
    // A cancelled note is said so.
    Com(WebFisco("ConsultarNFSePorNumero", "ConsultaNfe", "wsnfeconsultaxml.php/ConsultaNfe"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<ctr xsi:type=\"xsd:string\">201</ctr><tipo xsi:type=\"xsd:string\">1</tipo>");
          l.lido = {{"Sucesso", "S"}, {"DescSituacao", "NFSe Cancelada"}, {"Notas", "1"}};
        }),
    // Taken: the answer is the note's link; the reason escaped once.
    Com(WebFisco("Cancelar", "CancelaNfe", "wsnfecancela.php/CancelaNfe"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor & <iss>";
          l.trechos.push_back("<ctr xsi:type=\"xsd:string\">101</ctr><tipo xsi:type=\"xsd:string\">1</tipo>"
                              "<obs xsi:type=\"xsd:string\">Valor &amp; &lt;iss&gt;</obs>");
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(WebFisco("Cancelar", "CancelaNfe", "wsnfecancela.php/CancelaNfe"),
        [](LinhaProvedor& l) {
          l.nome = "WebFiscoCancelarRecusado";
          l.resposta = "WebFisco/CancelarRecusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X209"}, {"Erro1", "Nota 101 já cancelada"}};
        }),
    // The families on WebFisco's protocol, each on its municipality's addresses.
    Com(Gerar(), [](LinhaProvedor& l) { l.nome = "FacundoGerarNfse"; l.provedor = "Facundo"; }),
    Com(Gerar(), [](LinhaProvedor& l) { l.nome = "FGMaissGerarNfse"; l.provedor = "FGMaiss"; }),
    Com(WebFisco("ConsultarNFSePorNumero", "ConsultaNfe", "wsnfeconsultaxml.php/ConsultaNfe"),
        [](LinhaProvedor& l) {
          l.nome = "PriMaxConsultarNFSePorNumero";
          l.provedor = "PriMax";
          l.producao = true;
          l.trechos.push_back("<tipo xsi:type=\"xsd:string\">1</tipo>");
          l.lido = {{"Sucesso", "S"}, {"Nota1", "301"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(WebFisco, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
