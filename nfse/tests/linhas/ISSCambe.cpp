// The rows of ISSCambe (nfse/provedores/ISSCambe.cpp): one "declaracaoPrestacaoServico" at a
// time and the range and period queries, on SOAP 1.1 without a certificate, the company
// authenticated in the SOAP header; the service's namespace from the municipality's
// NameSpace.
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kSenha = "S&nha<1>";
constexpr const char* kNs = "https://nfse.cambe.example";

LinhaProvedor ISSCambe(std::string operacao, std::string corpo, std::string raiz, std::string resposta) {
  LinhaProvedor l;
  l.nome = "ISSCambe" + operacao;
  l.provedor = "ISSCambe";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.campo = corpo;
  l.corpo = std::move(corpo);
  l.raiz = std::move(raiz);
  l.resposta = "ISSCambe/" + resposta;
  l.certificadoCliente = false;
  l.usuario = "loja01";
  l.senha = kSenha;
  l.ini = std::string("HomNameSpace=") + kNs;
  return l;
}

LinhaProvedor Gerar(const std::string& resposta = "GerarNfse.xml") {
  return ISSCambe("GerarNfse", "GeracaoNFSeRequest", "declaracaoPrestacaoServico", resposta);
}

// The answer does not hold what the issue expects: an error, never a success.
LinhaProvedor GerarSemResposta(const std::string& nome, const std::string& resposta, const std::string& erro) {
  return Com(Gerar(resposta), [&](LinhaProvedor& l) {
    l.nome = "ISSCambeGerarNfse" + nome;
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Notas", "1"}, {"Nota1", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The RPS in the service's namespace; the SOAP header with the user, the password
    // escaped once and the CNPJ's digits; the taker's document as held; incentive and
    // deduction type constants; the aliquot in percent; line breaks of the description gone.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.Valores.Aliquota = nfse::D("0.05");
            n.SituacaoTrib = nfse::tsIsenta;
            n.Tomador.IdentificacaoTomador.Tipo = nfse::tpPF;
            n.Tomador.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
            n.IncentivadorCultural = nfse::snSim;
            n.Servico.Discriminacao = "Troca de oleo\r\ne filtro & revisao";
          };
          l.trechosEnvelope = {
              "<soapenv:Header><auth:authentication xmlns:auth=\"https://nfse.cambe.example/nfse-ws/security\">"
              "<auth:username>loja01</auth:username><auth:password>S&amp;nha&lt;1&gt;</auth:password>"
              "<auth:CNPJ>11222333000181</auth:CNPJ></auth:authentication></soapenv:Header>",
              "<GeracaoNFSeRequest xmlns=\"https://nfse.cambe.example/nfse-ws/xmlschema/v1_0\"><declaracaoPrestacaoServico>"};
          l.trechos = {"<declaracaoPrestacaoServico><RPS><RPSNumero>7</RPSNumero><RPSDataEmissao>2024-03-05</RPSDataEmissao>"
                       "</RPS><dadosPrestador><prestadorCMC>12345</prestadorCMC></dadosPrestador><dadosTomador>"
                       "<tipoTomador>3</tipoTomador><tomadorCPFCNPJ>123.456.789-09</tomadorCPFCNPJ>"
                       "<tomadorRazaoSocial>JOAO DA SILVA</tomadorRazaoSocial><tomadorLogradouro>Rua B</tomadorLogradouro>"
                       "<tomadorNumero>10</tomadorNumero><tomadorBairro>Centro</tomadorBairro><tomadorCEP>68270000</tomadorCEP>"
                       "<tomadorMunicipio>3501905</tomadorMunicipio><tomadorUF>SP</tomadorUF></dadosTomador>",
                       "<demaisDados><servicoISS>1401</servicoISS><incentivoFiscal>false</incentivoFiscal>"
                       "<optanteSimplesNacional>false</optanteSimplesNacional><aliquota>5.0000</aliquota>"
                       "<ISSDevido>5</ISSDevido><municipioPrestacao>3501905</municipioPrestacao>"
                       "<servicoValor>1000.00</servicoValor><valorBaseCalculo>0.00</valorBaseCalculo>"
                       "<tipoDeducao>1</tipoDeducao><valorDeducao>0.00</valorDeducao><valorIR>0.00</valorIR>"
                       "<valorPIS>6.50</valorPIS><valorCOFINS>0.00</valorCOFINS><valorCSLL>0.00</valorCSLL>"
                       "<valorINSS>0.00</valorINSS><servicoDiscriminacao>Troca de oleoe filtro &amp; revisao"
                       "</servicoDiscriminacao></demaisDados></declaracaoPrestacaoServico>"};
          l.ausentes = {"\r", "\n", "<tomadorPais>", "<paisPrestacao>", "<codigoObra>"};
          // The note goes into the RPS sent; the link with a plain ampersand; the
          // description's ";" a line break; a message without text is no error.
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"Link", "https://nfse.cambe.example/imprimir?numero=201&codigo=AB12CD"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Link", "https://nfse.cambe.example/imprimir?numero=201&codigo=AB12CD"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Nota1.Competencia", "2024-03-01 00:00:00"},
                    {"Nota1.IssRetido", "normal"},
                    {"Nota1.Prestador", "11222333000181"},
                    {"Discriminacao1", "Troca de oleo\r\ne filtro"},
                    {"SegredosSalvos", "0"}};
        }),
    // A note without RPS number has no RPS group; an aliquot already in percent stays.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "ISSCambeGerarNfseSemNumeroDeRps";
          l.ajustarRps = [](nfse::TNFSe& n) { n.IdentificacaoRps.Numero.clear(); };
          l.trechos = {"<declaracaoPrestacaoServico><dadosPrestador>", "<aliquota>5.0000</aliquota><ISSDevido>1</ISSDevido>",
                       "<tipoTomador>"};
          l.ausentes = {"<RPS>", "<RPSNumero>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}};
        }),
    // The service's errors, each with its text and correction; the note is not read.
    Com(Gerar("GerarNfseRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "ISSCambeGerarNfseRecusado";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E10,E11"}, {"Erro1", "Usuario ou senha invalidos"}, {"Nota1", ""},
                    {"SegredosSalvos", "0"}};
        }),
    GerarSemResposta("SemNota", "SemNota.xml", "X203"),
    GerarSemResposta("Html", "Html.xml", "X203"),
    GerarSemResposta("Cortada", "Cortada.xml", "X999"),
    // An empty body the transport refuses already ("WebService retornou um XML vazio.").
    GerarSemResposta("Vazia", "Vazia.xml", "X999"),
    // An answer in ISO-8859-1 read by the charset it declares.
    Com(Gerar("Latin1.xml"),
        [](LinhaProvedor& l) {
          l.nome = "ISSCambeGerarNfseLatin1";
          l.lido = {{"Sucesso", "S"}, {"Nota1", "201"}, {"Discriminacao1", "Revisão de freio\r\npeças"}};
        }),
    // One RPS at a time: more are refused before anything is sent.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "ISSCambeGerarNfseQuatroRps";
          l.operacao = "GerarNfseQuatroRps";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X003"},
                    {"Erro1", "Conjunto de RPS transmitidos (máximo de 1 RPS) excedido. Quantidade atual: 4"}};
        }),
    // A municipality without the service's namespace is refused before anything is sent.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "ISSCambeGerarNfseSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O município 3501905 não tem o namespace do serviço: falta a configuração "
                              "HomNameSpace na tabela de municípios."}};
        }),
    // The range query: its elements without a root, the issuer's CMC; the note of the
    // answer stored as a new note.
    Com(ISSCambe("ConsultarNFSePorFaixa", "ConsultarNFSeRequest", "servicosTomados", "ConsultarNFSePorFaixa.xml"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {
              "<ConsultarNFSeRequest xmlns=\"https://nfse.cambe.example/nfse-ws/xmlschema/v1_0\"><servicosTomados>2"
              "</servicosTomados><faixaNumero><numeroInicial>101</numeroInicial><numeroFinal>101</numeroFinal>"
              "<tipoFaixa>1</tipoFaixa></faixaNumero><dadosPrestador><prestadorCMC>12345</prestadorCMC></dadosPrestador>"
              "</ConsultarNFSeRequest>",
              "<auth:password>S&amp;nha&lt;1&gt;</auth:password>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"Notas", "1"}, {"Nota1", "101"}, {"SegredosSalvos", "0"}};
        }),
    // The period query: the dates as ISO days.
    Com(ISSCambe("ConsultarNFSePorPeriodo", "ConsultarNFSeRequest", "servicosTomados", "ConsultarNFSePorFaixa.xml"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<servicosTomados>2</servicosTomados><faixaData><dataInicial>2024-03-01</dataInicial>"
                               "<dataFinal>2024-03-31</dataFinal><tipoFaixa>1</tipoFaixa></faixaData><dadosPrestador>"
                               "<prestadorCMC>12345</prestadorCMC></dadosPrestador>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "101"}};
        }),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ISSCambe, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace nfse_teste
