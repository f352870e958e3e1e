// The rows of SigISS (nfse/provedores/SigISS.cpp): the GerarNota document of layouts 1.00 and
// 1.03 on an RPC-style SOAP 1.1 service whose action is the municipality's SoapAction; the
// query by number and the cancellation with the company's login.
#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kSenha = "S&nh<1>";
constexpr const char* kNs103 = "http://nfse.londrina.example/ws/v1_03";

LinhaProvedor SigISS(std::string versao, std::string operacao, const std::string& soap, std::string raiz,
                     std::string resposta) {
  LinhaProvedor l;
  l.nome = (versao == "1.03" ? "SigISS103" : "SigISS") + operacao;
  l.provedor = "SigISS";
  l.versao = versao;
  l.operacao = std::move(operacao);
  const std::string acao = versao == "1.03" ? kNs103 : "urn:sigiss_ws";
  l.acao = acao + "#" + soap;
  l.ini = "HomSoapAction=" + acao + (versao == "1.03" ? std::string("\nHomNameSpace=") + kNs103 : "");
  l.tipoConteudo = "text/xml";
  l.corpo = raiz;
  l.raiz = std::move(raiz);
  l.resposta = "SigISS/" + resposta;
  l.usuario = "123.456.789-09";
  l.senha = kSenha;
  return l;
}

LinhaProvedor Gerar(const std::string& resposta = "GerarNfse.xml") {
  return SigISS("1.00", "GerarNfse", "GerarNota", "GerarNota", resposta);
}

// Where RPS 7 has no issue date of its own.
void ComDataDoRps(nfse::TNFSe& n) {
  n.DataEmissaoRps = n.DataEmissao;
  n.Servico.CodigoTributacaoMunicipio = "14.01";
}

const std::vector<LinhaProvedor> kLinhas = {
    // 1.00: the document in "urn:sigiss_ws" with its login; decimals with a comma and four
    // places; the codes of the situation, the taker and the RPS; the RPS's six elements;
    // the withheld amounts written when zero; neither extension nor fax.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            ComDataDoRps(n);
            n.Servico.Valores.ValorServicos = nfse::D("1234.5");
            n.SituacaoTrib = nfse::tsTibutadaNoTomador;
            n.Tomador.IdentificacaoTomador.Tipo = nfse::tpPF;
          };
          l.trechosEnvelope = {"xmlns:urn=\"urn:sigiss_ws\"", "<GerarNota xmlns=\"urn:sigiss_ws\"><DescricaoRps>"};
          l.trechos = {"<DescricaoRps><ccm>12345</ccm><cnpj>11222333000181</cnpj><senha>S&amp;nh&lt;1&gt;</senha>"
                       "<crc/><crc_estado/><servico>1401</servico><situacao>tt</situacao><valor>1234,5000</valor>"
                       "<base>0,0000</base><descricaoNF>Troca de oleo e filtro</descricaoNF><tomador_tipo>2</tomador_tipo>"
                       "<tomador_cnpj>12345678909</tomador_cnpj><tomador_razao>JOAO DA SILVA</tomador_razao><tomador_fantasia/>",
                       "<tomador_CEP>68270000</tomador_CEP><tomador_cod_cidade>3501905</tomador_cod_cidade><rps_num>7</rps_num>"
                       "<rps_serie>A1</rps_serie><rps_tipo>1</rps_tipo><rps_dia>05</rps_dia><rps_mes>03</rps_mes>"
                       "<rps_ano>2024</rps_ano><rps_substituido/><outro_municipio>3501905</outro_municipio>"
                       "<cod_outro_municipio>3501905</cod_outro_municipio><retencao_iss>0,0000</retencao_iss>"
                       "<pis>6,5000</pis><cofins>0,0000</cofins><inss>0,0000</inss><irrf>0,0000</irrf><csll>0,0000</csll>"
                       "</DescricaoRps></GerarNota>"};
          l.ausentes = {"tomador_ramal", "tomador_fax", "prest_servico"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"Protocolo", "AB12CD"},
                    {"Link", "https://nfse.sigiss.example/imprimir?nota=201&aut=AB12CD"},
                    {"SegredosSalvos", "0"}};
        }),
    // A conjugated note: the dates of the service instead of the RPS's identification.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "SigISSGerarNfseConjugada";
          l.ajustarRps = [](nfse::TNFSe& n) {
            ComDataDoRps(n);
            n.IdentificacaoRps.Tipo = nfse::trNFConjugada;
          };
          l.trechos = {"<csll>0,0000</csll><dia_prest_servico>05</dia_prest_servico><mes_prest_servico>03"
                       "</mes_prest_servico><ano_prest_servico>2024</ano_prest_servico></DescricaoRps>"};
          l.ausentes = {"rps_num", "rps_serie", "rps_tipo", "rps_dia"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // An error, or a result other than 1, is no success; a result of 1 with an error is none
    // either.
    Com(Gerar("GerarNfseRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISSGerarNfseRecusado";
          l.ajustarRps = ComDataDoRps;
          l.lido = {{"Sucesso", "N"}, {"Erros", "17"}, {"Erro1", "Senha invalida"}};
        }),
    Com(Gerar("GerarNfseResultadoZero.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISSGerarNfseResultadoZero";
          l.ajustarRps = ComDataDoRps;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Gerar("GerarNfseComErroEResultadoUm.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISSGerarNfseComErroEResultadoUm";
          l.ajustarRps = ComDataDoRps;
          l.lido = {{"Sucesso", "N"}, {"Erros", "31"}};
        }),
    // One RPS at a time.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "SigISSGerarNfseQuatroRps";
          l.operacao = "GerarNfseQuatroRps";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X003"}};
        }),
    // A municipality without its SoapAction is refused before anything is sent.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "SigISSGerarNfseSemSoapAction";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // The query: the login and the number; the answer stored as a new note and read back.
    Com(SigISS("1.00", "ConsultarNFSePorNumero", "ConsultarNotaPrestador", "ConsultarNotaPrestador",
               "ConsultarNFSePorNumero.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarNotaPrestador xmlns=\"urn:sigiss_ws\"><DadosPrestador><ccm>12345</ccm>"
                       "<cnpj>11222333000181</cnpj><senha>S&amp;nh&lt;1&gt;</senha></DadosPrestador><Nota>201</Nota>"
                       "</ConsultarNotaPrestador>"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"CodigoVerificacao", "AB12CD"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.DataEmissao", "2024-03-05 00:00:00"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Nota1.Link", "https://nfse.sigiss.example/imprimir?nota=201&aut=AB12CD"},
                    {"Discriminacao1", "Troca de oleo\r\ne filtro & revisão"}};
        }),
    // The cancellation: the login, the number, the reason escaped once and the e-mail.
    Com(SigISS("1.00", "Cancelar", "CancelarNota", "CancelarNota", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor <errado> & outro";
          l.trechos = {"<CancelarNota xmlns=\"urn:sigiss_ws\"><DadosCancelaNota><ccm>12345</ccm><cnpj>11222333000181"
                       "</cnpj><senha>S&amp;nh&lt;1&gt;</senha><nota>101</nota><motivo>Valor &lt;errado&gt; &amp; outro"
                       "</motivo><email></email></DadosCancelaNota></CancelarNota>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}};
        }),
    Com(SigISS("1.00", "Cancelar", "CancelarNota", "CancelarNota", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISSCancelarSemMotivo";
          l.motivoCancelamento.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X110"}};
        }),
    // 1.03: the login's user, the ordinary rate with two places, withheld amounts only when
    // there are any; the envelope's "urn" the municipality's action.
    Com(SigISS("1.03", "GerarNfse", "GerarNota", "GerarNota", "GerarNfse.xml"),
        [](LinhaProvedor& l) {
          l.ajustarRps = ComDataDoRps;
          l.trechosEnvelope = {std::string("xmlns:urn=\"") + kNs103 + "\"", "<GerarNota xmlns=\"urn:sigiss_ws\">"};
          l.trechos = {"<DescricaoRps><ccm>12345</ccm><cnpj>11222333000181</cnpj><cpf>12345678909</cpf>"
                       "<senha>S&amp;nh&lt;1&gt;</senha><aliquota>5,00</aliquota><servico>1401</servico><situacao>tp"
                       "</situacao><valor>1000,0000</valor><base>0,0000</base><pis>6,5000</pis>"
                       "<cod_municipio_prestacao_servico>3501905</cod_municipio_prestacao_servico><descricaoNF>",
                       "<rps_ano>2024</rps_ano><rps_substituido/></DescricaoRps>"};
          l.ausentes = {"<ir>", "<cofins>", "<retencao_iss>", "crc", "tomador_fantasia", "outro_municipio"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}};
        }),
    // 1.03's query in the municipality's namespace; the image stored and read back.
    Com(SigISS("1.03", "ConsultarNFSePorNumero", "ConsultarNotaPrestador", "ConsultarNfseServicoPrestado",
               "ConsultarNFSePorNumero103.xml"),
        [](LinhaProvedor& l) {
          l.trechos = {std::string("<ConsultarNfseServicoPrestado xmlns=\"") + kNs103 +
                       "\"><ConsultarNfseServicoPrestadoEnvio><ccm>12345</ccm><cnpj>11222333000181</cnpj><cpf>"
                       "123.456.789-09</cpf><senha>S&amp;nh&lt;1&gt;</senha><numero_nfse>201</numero_nfse>"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Discriminacao1", "Troca de oleo\r\ne filtro"}};
        }),
    Com(SigISS("1.03", "Cancelar", "CancelarNota", "CancelarNota", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SigISS103Cancelar";
          l.trechos = {std::string("<CancelarNota xmlns=\"") + kNs103 + "\"><DescricaoCancelaNota><ccm>12345</ccm>"
                       "<cnpj>11222333000181</cnpj><cpf>123.456.789-09</cpf><senha>S&amp;nh&lt;1&gt;</senha><nota>101</nota>"
                       "<cod_cancelamento>1</cod_cancelamento><email></email></DescricaoCancelaNota></CancelarNota>"};
          l.lido = {{"Sucesso", "S"}};
        }),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(SigISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// The built-in table's cities of SigISS's own service reach its class with the service's
// address and SOAP action, Rio Grande on layout 1.00.
TEST(MunicipiosSigISS, ChegamAoProvedorComSuaAcaoSoap) {
  for (const int codigo : {3522604, 3529005, 4105508, 4315602, 3127701}) {
    fiscal_teste::Instalacao inst;
    nfse::TRUDaNFSeX c;
    c.Configuracoes().Geral().setCodigoMunicipio(codigo);
    EXPECT_EQ(c.Configuracoes().Geral().xProvedor(), "SigISS") << codigo;
    EXPECT_EQ(c.Configuracoes().Geral().Versao, nfse::ve100) << codigo;
    auto* p = c.Provider();
    ASSERT_NE(p, nullptr) << codigo;
    EXPECT_EQ(p->ConfigWebServices().Producao.SoapAction, "urn:sigiss_ws") << codigo;
    EXPECT_NE(p->ConfigWebServices().Producao.Recepcionar.find("/ws/sigiss_ws.php"), std::string::npos) << codigo;
  }
}

}  // namespace nfse_teste
