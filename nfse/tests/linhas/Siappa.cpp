// The rows of Siappa (nfse/provedores/Siappa.cpp): SOAP 1.1 operations in "issqnwebev3v2",
// every issue, query and cancellation carrying the company's login, password and token.
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// The "&", "<" and ">" make the escaping visible: one pass turns this into S&amp;nha&lt;1&gt;,
// while a second pass would give S&amp;amp;nha. The expected fragments below spell the escaped
// form by hand, so a change here must be made there too.
constexpr const char* kSenha = "S&nha<1>";
// Escaped once this is tk&amp;9&lt;z&gt;, as the issue row and the query row expect in their
// ws_token elements.
constexpr const char* kToken = "tk&9<z>";

// Builds the part that the rows share: `servico` names the operation's element, `raiz` the first
// element inside it and `resposta` the answer's file under "Siappa/". `nome` must be built before
// `operacao` is moved from. Rows that repeat an operation set a `nome` of their own, as the
// default would be the same for both.
LinhaProvedor Siappa(std::string operacao, const std::string& servico, std::string raiz, std::string resposta) {
  LinhaProvedor l;
  l.nome = "Siappa" + operacao;
  l.provedor = "Siappa";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  // Two quote characters, not an empty text: the way SOAP 1.1 writes an empty SOAPAction.
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = servico + ".Execute";
  // Copied from `corpo`, so it has to come after it. No element stands between the operation and
  // the message: "ws_gera_nfse_token.Execute" holds the root directly.
  l.campo = l.corpo;
  l.raiz = std::move(raiz);
  l.resposta = "Siappa/" + resposta;
  l.usuario = "4711";
  l.senha = kSenha;
  // The token that the requests repeat in their ws_token element. The GerarToken rows clear it, as
  // their request carries none.
  l.credenciais = {{"ChaveAutoriz", kToken}};
  return l;
}

// The same request for each issue row; only the answer's file changes, so a row on a refusal or an
// odd status differs in what is read back.
LinhaProvedor Lote(const std::string& resposta = "EnviarLoteSincrono.xml") {
  return Siappa("EnviarLoteSincrono", "ws_gera_nfse_token", "Sdt_ws_001_in_gera_nfse_token", resposta);
}

// Sets just the two codes that the query sends as cod_atividade and cod_validacao. The year, the
// month and the number 201 come from the table's own query data.
void Consulta(nfse::TInfConsultaNFSe& i) {
  i.CodServ = "1401";
  i.CodVerificacao = "ABC123";
}

// The date is sent split, as year 2024 and month 03; the day 5 appears in no expected fragment.
// The number 101 is not set here, it comes from the table's own data.
void Cancelamento(nfse::TInfCancelamento& i) {
  i.DataEmissaoNFSe = {{2024, 3, 5}, {}};
  i.CodServ = "1401";
  i.CodVerificacao = "ABC123";
}

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS with the login, the password and the token escaped once; a taker's CPF with
    // punctuation: 11 digits, a person; provider and taker in different municipalities:
    // the rate goes; no e-mail: none sent; the short description's default; "T" in the
    // test environment.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Tomador.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
            // Differs from the taker's municipality, hence local_retencao "N" and the rate of 5.00
            // in the fragments below.
            n.Prestador.Endereco.CodigoMunicipio = "3106200";
          };
          // Adjacent literals join into one string, so this list has two fragments, split by the
          // comma after the taker's CPF. Each is a continuous run of elements and so fixes their
          // order as well as their values.
          l.trechos = {"<Sdt_ws_001_in_gera_nfse_token><ws_001_in_prest_insc_seq>4711</ws_001_in_prest_insc_seq>"
                       "<ws_001_in_prest_cnpj>11222333000181</ws_001_in_prest_cnpj><ws_001_in_prest_ws_senha>S&amp;nha&lt;1&gt;"
                       "</ws_001_in_prest_ws_senha><ws_001_in_prest_ws_token>tk&amp;9&lt;z&gt;</ws_001_in_prest_ws_token>"
                       "<ws_001_in_tom_nat>F</ws_001_in_tom_nat><ws_001_in_tom_cpf_cnpj>12345678909</ws_001_in_tom_cpf_cnpj>",
                       "<ws_001_in_tom_end_cep>68270-000</ws_001_in_tom_end_cep><ws_001_in_nfse_cod_atividade>1401"
                       "</ws_001_in_nfse_cod_atividade><ws_001_in_nfse_desc_resumida>VIDE DESCRICAO DETALHADA"
                       "</ws_001_in_nfse_desc_resumida><ws_001_in_nfse_desc_detalhada>Troca de oleo e filtro"
                       "</ws_001_in_nfse_desc_detalhada><ws_001_in_nfse_valor_bruto>1000.00</ws_001_in_nfse_valor_bruto>"
                       "<ws_001_in_nfse_local_retencao>N</ws_001_in_nfse_local_retencao><ws_001_in_nfse_aliquota_aplicada>5.00"
                       "</ws_001_in_nfse_aliquota_aplicada><ws_001_in_nfse_opcao_envio_e_mail>N"
                       "</ws_001_in_nfse_opcao_envio_e_mail><ws_001_in_opcao_execucao>T</ws_001_in_opcao_execucao>"};
          l.trechosEnvelope = {"<ws_gera_nfse_token.Execute xmlns=\"issqnwebev3v2\"><Sdt_ws_001_in_gera_nfse_token>"};
          l.ausentes = {"ws_001_in_tom_e_mail", "ws_001_in_nfse_valor_deducoes"};
          // The link is expected with a bare "&", that is, as decoded text and not as it would
          // stand in XML.
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"CodigoVerificacao", "ABC123"},
                    {"Data", "2024-03-05 10:00:05"},
                    {"Link", "https://nfse.siappa.example/nfse?n=201&c=ABC123"},
                    {"SegredosSalvos", "0"}};
        }),
    // Provider and taker in one municipality: the retention is local and no rate goes; a
    // company's CNPJ is a legal person; an e-mail asks for the mail; production sends "D".
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SiappaEnviarLoteSincronoLocal";
          l.producao = true;
          l.ajustarRps = [](nfse::TNFSe& n) {
            // Copied from the taker rather than written as a number, so the two stay equal
            // whatever municipality the sample RPS has.
            n.Prestador.Endereco.CodigoMunicipio = n.Tomador.Endereco.CodigoMunicipio;
            n.Tomador.IdentificacaoTomador.CpfCnpj = "44.555.666/0001-77";
            n.Tomador.Contato.Email = "joao@cliente.example";
            // Takes the place of the default "VIDE DESCRICAO DETALHADA" in the short description.
            n.OutrasInformacoes = "Pedido 55";
          };
          l.trechos = {"<ws_001_in_tom_nat>J</ws_001_in_tom_nat><ws_001_in_tom_cpf_cnpj>44555666000177</ws_001_in_tom_cpf_cnpj>",
                       "<ws_001_in_tom_e_mail>joao@cliente.example</ws_001_in_tom_e_mail>",
                       "<ws_001_in_nfse_desc_resumida>Pedido 55</ws_001_in_nfse_desc_resumida>",
                       "<ws_001_in_nfse_local_retencao>S</ws_001_in_nfse_local_retencao><ws_001_in_nfse_opcao_envio_e_mail>S"
                       "</ws_001_in_nfse_opcao_envio_e_mail><ws_001_in_opcao_execucao>D</ws_001_in_opcao_execucao>"};
          l.ausentes = {"ws_001_in_nfse_aliquota_aplicada"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(Lote("EnviarLoteSincronoRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiappaEnviarLoteSincronoRecusado";
          // The code and the text are the service's own, unlike the "X" codes expected in other
          // rows.
          l.lido = {{"Sucesso", "N"}, {"Erros", "12"}, {"Erro1", "Token invalido"}};
        }),
    // A status that is neither S nor N is no success.
    Com(Lote("EnviarLoteSincronoStatusDesconhecido.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiappaEnviarLoteSincronoStatusDesconhecido";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    // The token: its four elements under the operation, the password escaped once; the token
    // and its expiry read, the token in no saved file.
    Com(Siappa("GerarToken", "ws_gera_token", "Ws_000_in_prest_insc_seq", "GerarToken.xml"),
        [](LinhaProvedor& l) {
          l.credenciais.clear();
          // One fragment from the operation's opening tag to its closing tag, so a fifth element
          // or another order would not match. There is no wrapper element, which is why the row's
          // root is the first of the four.
          l.trechosEnvelope = {"<ws_gera_token.Execute xmlns=\"issqnwebev3v2\"><Ws_000_in_prest_insc_seq>4711"
                               "</Ws_000_in_prest_insc_seq><Ws_000_in_prest_cnpj>11222333000181</Ws_000_in_prest_cnpj>"
                               "<Ws_000_in_prest_ws_senha>S&amp;nha&lt;1&gt;</Ws_000_in_prest_ws_senha>"
                               "<Ws_000_in_opc_execucao>T</Ws_000_in_opc_execucao></ws_gera_token.Execute>"};
          l.lido = {{"Sucesso", "S"}, {"Token", "T0k3nS1appa99"}, {"TokenSalvo", "0"}, {"SegredosSalvos", "0"}};
        }),
    Com(Siappa("GerarToken", "ws_gera_token", "Ws_000_in_prest_insc_seq", "GerarTokenRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiappaGerarTokenRecusado";
          l.credenciais.clear();
          l.lido = {{"Sucesso", "N"}, {"Erros", "3"}, {"Token", ""}};
        }),
    Com(Siappa("GerarToken", "ws_gera_token", "Ws_000_in_prest_insc_seq", "GerarToken.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiappaGerarTokenSemUsuario";
          // With no login the request is refused under X119; the answer file named above plays no
          // part in the expected result.
          l.usuario.clear();
          l.credenciais.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X119"}};
        }),
    // The query of note 201 of March 2024; the answer's test note is cancelled.
    Com(Siappa("ConsultarNFSeDoMes", "ws_consulta_nfse_token", "Sdt_ws_003_in_cons_nfse_token", "ConsultarNFSeDoMes.xml"),
        [](LinhaProvedor& l) {
          l.ajustarConsulta = Consulta;
          // The month goes with two digits, 03 for March.
          l.trechos = {"<ws_003_in_prest_ws_token>tk&amp;9&lt;z&gt;</ws_003_in_prest_ws_token><ws_003_in_nfse_ano>2024"
                       "</ws_003_in_nfse_ano><ws_003_in_nfse_mes>03</ws_003_in_nfse_mes><ws_003_in_nfse_numero>201"
                       "</ws_003_in_nfse_numero><ws_003_in_nfse_cod_especie>10</ws_003_in_nfse_cod_especie>"
                       "<ws_003_in_nfse_cod_atividade>1401</ws_003_in_nfse_cod_atividade><ws_003_in_nfse_cod_validacao>ABC123"
                       "</ws_003_in_nfse_cod_validacao><ws_003_in_nfse_opcao_envio_e_mail>N"
                       "</ws_003_in_nfse_opcao_envio_e_mail><ws_003_in_opcao_execucao>T</ws_003_in_opcao_execucao>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"Notas", "1"}, {"Nota1", "201"},
                    {"Nota1.Link", "https://nfse.siappa.example/nfse?n=201&c=ABC123"}, {"SegredosSalvos", "0"}};
        }),
    Com(Siappa("ConsultarNFSeDoMes", "ws_consulta_nfse_token", "Sdt_ws_003_in_cons_nfse_token", "ConsultarNFSeDoMes.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiappaConsultarNFSeDoMesSemCodigo";
          // Replaces `Consulta` to leave out the verification code alone; the activity code is
          // still set, so X117 is tied to the missing one.
          l.ajustarConsulta = [](nfse::TInfConsultaNFSe& i) { i.CodServ = "1401"; };
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X117"}};
        }),
    // The cancellation of note 101 of March 2024.
    Com(Siappa("Cancelar", "ws_cancela_nfse_token", "Sdt_ws_002_in_canc_nfse_token", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.ajustarCancelamento = Cancelamento;
          // Ends with the closing tag of the root, which makes opcao_execucao the last element.
          l.trechos = {"<ws_002_in_nfse_ano>2024</ws_002_in_nfse_ano><ws_002_in_nfse_mes>03</ws_002_in_nfse_mes>"
                       "<ws_002_in_nfse_numero>101</ws_002_in_nfse_numero><ws_002_in_nfse_cod_especie>10"
                       "</ws_002_in_nfse_cod_especie><ws_002_in_nfse_cod_atividade>1401</ws_002_in_nfse_cod_atividade>"
                       "<ws_002_in_nfse_cod_validacao>ABC123</ws_002_in_nfse_cod_validacao><ws_002_in_opcao_execucao>T"
                       "</ws_002_in_opcao_execucao></Sdt_ws_002_in_canc_nfse_token>"};
          // A part of a name, so it covers both an address and a sending option; the query, by
          // contrast, does send opcao_envio_e_mail.
          l.ausentes = {"e_mail"};
          l.lido = {{"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    Com(Siappa("Cancelar", "ws_cancela_nfse_token", "Sdt_ws_002_in_canc_nfse_token", "CancelarSemResultado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "SiappaCancelarSemResultado";
          l.ajustarCancelamento = Cancelamento;
          // The request is the complete one of the row before; the answer alone turns the outcome
          // into a failure.
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(Siappa("Cancelar", "ws_cancela_nfse_token", "Sdt_ws_002_in_canc_nfse_token", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          // `ajustarCancelamento` is left unset, so the date and both codes are missing; X122 is
          // the one error expected.
          l.nome = "SiappaCancelarSemData";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X122"}};
        }),
};

}  // namespace

// GoogleTest requires the names given by `NomeDaLinha` to be unique within the suite, so a new row
// needs its own.
INSTANTIATE_TEST_SUITE_P(Siappa, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace nfse_teste
