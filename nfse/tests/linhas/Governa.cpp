// The rows of Governa (nfse/provedores/Governa.cpp): SOAP 1.1 operations "tem:..." with
// the whole message escaped in "tem:pArquivoXML", the header of registration, file version
// and access key; layouts 1.00 and 1.01.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/RUDaNFSeXClass.h"
#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

constexpr const char* kNs = "http://governa.teste/";
constexpr const char* kChave = "GVK&<1>";

LinhaProvedor Governa(std::string operacao, std::string metodo, std::string raiz, std::string versao = "1.01") {
  LinhaProvedor l;
  l.nome = "Governa" + operacao;
  l.provedor = "Governa";
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = kNs + metodo;
  l.tipoConteudo = "text/xml";
  l.corpo = metodo;
  l.campo = "pArquivoXML";
  l.raiz = std::move(raiz);
  l.resposta = "Governa/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.chaveAcesso = kChave;
  l.params = "VersaoArquivo:1|VersaoImpressao:3";
  l.ini = std::string("ProNameSpace=") + kNs + "\nHomNameSpace=" + kNs + "\n";
  l.trechos = {"<tsCodCadBic>12345</tsCodCadBic><tsVrsArq>1</tsVrsArq><tsChvAcs>GVK&amp;&lt;1&gt;</tsChvAcs>"};
  l.trechosEnvelope = {"<tem:" + metodo + "><tem:pArquivoXML>&lt;", "xmlns:tem=\"" + std::string(kNs) + "\""};
  return l;
}

// A company of the Simples Nacional, paid normally: its RPS carries the regime.
void ComRegime(nfse::TNFSe& n) {
  n.RegRec = nfse::regSimplesNacional;
  n.FrmRec = nfse::frmNormal;
  n.Servico.UFPrestacao.clear();
  auto& i = n.Servico.ItemServico.New();
  i.Descricao = "Troca de oleo";
  i.ValorUnitario = nfse::D("1500");
}

LinhaProvedor Lote(std::string versao = "1.01") {
  auto l = Governa("EnviarLote", "RecepcionarLoteRps", "tcLoteRps", std::move(versao));
  l.ajustarRps = ComRegime;
  l.trechos.push_back("</tsChvAcs><tcRps><tcInfRps><tsNumRps>7</tsNumRps>");
  l.trechos.push_back("<tsVrsImp>3</tsVrsImp>");
  l.trechos.push_back("<tsPerAlq>5,00</tsPerAlq><tsRegRec>11</tsRegRec><tsFrmRec>00</tsFrmRec>"
                      "<tsMesCmp>03</tsMesCmp><tsAnoCmp>2024</tsAnoCmp><tsDatEmsRps>20240305</tsDatEmsRps>");
  // The service's state is the taker's where the service names none.
  l.trechos.push_back("<tsEstServ>SP</tsEstServ><tsMunSvc>3501905</tsMunSvc>");
  l.trechos.push_back("<tcItensRps><tcItemRps><tsSeqItem>1</tsSeqItem><tsDesSvc>Troca de oleo</tsDesSvc>"
                      "<tsVlrUnt>1500,00</tsVlrUnt></tcItemRps></tcItensRps>");
  l.ausentes = {"tsFrmTrb", "xmlns"};
  l.lido = {{"Sucesso", "S"}, {"NumeroNota", "602"}, {"Resumos", "7:V,8:V"}, {"SegredosSalvos", "0"}};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Lote(),
    // Layout 1.00: the date first, then the competence year and month.
    Com(Lote("1.00"),
        [](LinhaProvedor& l) {
          l.nome = "GovernaEnviarLote100";
          l.trechos = {"<tsFrmRec>00</tsFrmRec><tsDatEmsRps>20240305</tsDatEmsRps><tsAnoCpt>2024</tsAnoCpt>"
                       "<tsMesCpt>03</tsMesCpt>"};
          l.ausentes = {"tsMesCmp"};
        }),
    // Without a regime: the taxation form and the kind of collection, no place group.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GovernaEnviarLoteSemRegime";
          l.ajustarRps = nullptr;
          l.trechos = {"<tsPerAlq>5,00</tsPerAlq><tsFrmTrb>11</tsFrmTrb><tsTipRec/>", "<tcItensRps/>"};
          l.ausentes = {"tsRegRec", "tsEstServ", "tsDatEmsRps"};
        }),
    // A note the service refused: an error coded with its flag, and its summary.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GovernaEnviarLoteRecusado";
          l.resposta = "Governa/EnviarLoteRecusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E"}, {"Erro1", "Atividade nao permitida & sem aliquota"},
                    {"Resumos", "7:V,8:E"}};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GovernaEnviarLoteErro";
          l.resposta = "Governa/EnviarLoteErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E"}, {"Erro1", "Chave de acesso invalida"}};
        }),
    // A valid lot whose answer brings no notes is no success.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GovernaEnviarLoteSemRetorno";
          l.resposta = "Governa/EnviarLoteSemRetorno.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    // Without the service's namespace nothing is sent.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GovernaSemNameSpace";
          l.ini = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Governa("ConsultarNFSePorRps", "RecepcionarConsultaRPS", "tcConsultaRPS"),
        [](LinhaProvedor& l) {
          l.codigoVerificacao = "GV601";
          l.trechos.push_back("<tcInfConsultaRPS><tsNumRPS>7</tsNumRPS><tsCodVer>GV601</tsCodVer></tcInfConsultaRPS>");
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "601"}, {"Situacao", "V"}, {"DescSituacao", "Nota emitida"}};
        }),
    Com(Governa("Cancelar", "RecepcionarLoteNotasCanceladas", "tcLoteCancelamento"),
        [](LinhaProvedor& l) {
          l.codigoVerificacao = "GV101";
          l.motivoCancelamento = "Valor & <iss> errado";
          l.trechos.push_back("<tcNotCan><tcInfNotCan><tsNumNot>101</tsNumNot><tsCodVer>GV101</tsCodVer>"
                              "<tsDesMotCan>Valor &amp; &lt;iss&gt; errado</tsDesMotCan></tcInfNotCan></tcNotCan>");
          l.trechosEnvelope.push_back("Valor &amp;amp; &amp;lt;iss&amp;gt; errado");
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"Situacao", "V"}};
        }),
    Com(Governa("Cancelar", "RecepcionarLoteNotasCanceladas", "tcLoteCancelamento"),
        [](LinhaProvedor& l) {
          l.nome = "GovernaCancelarSemCodigo";
          l.recusado = true;
          l.lido = {{"Erros", "X117"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Governa, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
