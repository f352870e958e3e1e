// The rows of Simple (nfse/provedores/Simple.cpp): the lot of "Nota" documents, the queries
// and the cancellation inside operations of the service's "tem" namespace (the
// municipality's NameSpace), each with the company's registration, user and password.
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kSenha = "S&nha<1>";
constexpr const char* kNs = "http://nfse.simple.example/";

LinhaProvedor Simple(std::string operacao, const std::string& soap, std::string campo, std::string raiz,
                     std::string resposta) {
  LinhaProvedor l;
  l.nome = "Simple" + operacao;
  l.provedor = "Simple";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = campo.empty() ? soap : soap + "/" + campo;
  l.raiz = std::move(raiz);
  l.resposta = "Simple/" + resposta;
  l.certificadoCliente = false;
  l.usuario = "loja01";
  l.senha = kSenha;
  l.ini = std::string("HomNameSpace=") + kNs;
  return l;
}

LinhaProvedor Lote(const std::string& resposta = "EnviarLoteSincrono.xml") {
  return Simple("EnviarLoteSincrono", "LeRPSeGravaNota", "", "tNota", resposta);
}

LinhaProvedor Cancelar(const std::string& resposta = "Cancelar.xml") {
  LinhaProvedor l = Simple("Cancelar", "CancelarNota", "", "tCancelamentoNota", resposta);
  l.ajustarCancelamento = [](nfse::TInfCancelamento& i) { i.SerieNFSe = "A1"; };
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot: its two notes, then the login escaped once; each note's constant and empty
    // elements, its one item, the observation in pieces of 100.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            auto& i = n.Servico.ItemServico.New();
            i.ItemListaServico = "14.01";
            i.CodigoCnae = "452000";
            i.Descricao = "Troca de oleo";
            i.ValorUnitario = i.ValorTotal = nfse::D("1000");
            i.Aliquota = nfse::D("5");
            i.ValorISS = nfse::D("50");
            n.OutrasInformacoes = std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c');
          };
          l.trechosEnvelope = {std::string("<tem:LeRPSeGravaNota xmlns:tem=\"") + kNs + "\"><tNota><Nota>",
                               "</Nota></tNota><iCMC>12345</iCMC><sLogin>loja01</sLogin><sSenha>S&amp;nha&lt;1&gt;"
                               "</sSenha></tem:LeRPSeGravaNota>"};
          l.trechos = {"<tNota><Nota><sRetorno/><sContribuinte>11222333000181</sContribuinte><iRecibo>7</iRecibo>"
                       "<dDataRecibo>2024-03-05</dDataRecibo><iNota>0</iNota><sSerie>A1</sSerie><dDataEmissao>2024-03-05"
                       "</dDataEmissao><sCodigoVerificador/><sSituacao>N</sSituacao><sSt>N</sSt><sTributacao>N</sTributacao>"
                       "<nValorTotal>1000.00</nValorTotal>",
                       "<tTomador><sCPFTomador>12345678909</sCPFTomador><sNomeTomador>JOAO DA SILVA</sNomeTomador>"
                       "<sEnderecoTomador>Rua B</sEnderecoTomador><sUfTomador>SP</sUfTomador><sTipoTomador/></tTomador>"
                       "<iLinhas>01</iLinhas>",
                       "<tItens><Itens><iSequencia>1</iSequencia><iServico>1401</iServico><sCNAE>452000</sCNAE>"
                       "<nValorServico>1000.00</nValorServico><sDescricao>Troca de oleo</sDescricao><nAliquota>5.00"
                       "</nAliquota><nValorIss>50.00</nValorIss><nValorTotal>1000.00</nValorTotal></Itens></tItens>"
                       "<sObservacao1>" + std::string(100, 'a') + "</sObservacao1><sObservacao2>" + std::string(100, 'b') +
                           "</sObservacao2><sObservacao3>" + std::string(50, 'c') + "</sObservacao3></Nota><Nota>"};
          l.ausentes = {"sObservacao4"};
          l.lido = {{"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // A note the service did not take is an error with its text.
    Com(Lote("EnviarLoteSincronoRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SimpleEnviarLoteSincronoRecusado";
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Recibo 8 ja informado"}};
        }),
    // The queries: by RPS, by number and by period, the login first; each returned note
    // stored by its number, read back with its items.
    Com(Simple("ConsultarNFSePorRps", "ConsultaNotaporRPS", "iCMC", "", "ConsultarNFSePorRps.xml"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<tem:ConsultaNotaporRPS xmlns:tem=\"http://nfse.simple.example/\"><iCMC>12345</iCMC>"
                               "<sLogin>loja01</sLogin><sSenha>S&amp;nha&lt;1&gt;</sSenha><iRPS>7</iRPS><sCPFCNPJ>"
                               "11222333000181</sCPFCNPJ><dDataRecibo></dDataRecibo></tem:ConsultaNotaporRPS>"};
          l.lido = {{"Sucesso", "S"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Itens", "1"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Discriminacao1", ""}};
        }),
    Com(Simple("ConsultarNFSePorNumero", "ConsultaNota", "iCMC", "", "ConsultarNFSeVazia.xml"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"</sSenha><iNota>201</iNota><sCPFCNPJ>11222333000181</sCPFCNPJ></tem:ConsultaNota>"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    Com(Simple("ConsultarNFSePorPeriodo", "ListarNotas", "iCMC", "", "ConsultarNFSePorPeriodo.xml"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"</sSenha><dDataInicial>2024-03-01</dDataInicial><dDataFinal>2024-03-31</dDataFinal>"
                               "<sCPFCNPJ>11222333000181</sCPFCNPJ></tem:ListarNotas>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "3"}, {"Nota1", "201"}};
        }),
    // The cancellation of note 101 of series A1 today, its reason escaped once.
    Com(Cancelar(),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor <errado> & outro";
          l.trechos = {"<tCancelamentoNota><CancelamentoNota><sRetornoCanc></sRetornoCanc><sContribuinteCanc>"
                       "11222333000181</sContribuinteCanc><iNotaCanc>101</iNotaCanc><sSerieCanc>A1</sSerieCanc>"
                       "<dDataCancelamento>" + rtl::toIsoText(rtl::Date::today()) + "</dDataCancelamento><sMotivoCanc>"
                       "Valor &lt;errado&gt; &amp; outro</sMotivoCanc></CancelamentoNota></tCancelamentoNota>"};
          l.trechosEnvelope = {"</tCancelamentoNota><iCMC>12345</iCMC>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // An answer with an error is a failure even when its Cabecalho says success; a Cabecalho
    // that says "N" is one even without an error.
    Com(Cancelar("CancelarComErro.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SimpleCancelarComErro";
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Nota ja cancelada"}};
        }),
    Com(Cancelar("CancelarSucessoN.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SimpleCancelarSucessoN";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X204"}};
        }),
    Com(Cancelar(),
        [](LinhaProvedor& l) {
          l.nome = "SimpleCancelarSemSerie";
          l.ajustarCancelamento = {};
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X112"}};
        }),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Simple, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace nfse_teste
