// The rows of Prescon (nfse/provedores/Prescon.cpp): the JSON RPS in an RPC-style SOAP 1.1
// service, every parameter a string; the token, the next number, the issue, the note's XML
// by GET and cancellation.
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Holds "&", "<" and ">" so that the GerarToken row can show the password escaped exactly once.
constexpr const char* kSenha = "S&nha<1>";
// Exactly 32 characters, the length accepted as a token; the GerarTokenCurto row expects the same
// text one character shorter to be refused.
constexpr const char* kTokenObtido = "7f3a91c0e2d4b8a67f3a91c0e2d4b8a6";
// The "&" has to be escaped in the envelope while the "=" stays as it is. It differs from
// kTokenObtido, so a row can tell which of the two tokens was sent.
constexpr const char* kTokenOperador = "tok&operador=1";

// Takes the answer's file name as a parameter instead of deriving it from the operation, because
// rows of one operation read different answers. campo is left to the callers, since the parameter
// to look at changes with the operation; the GET row sets none.
LinhaProvedor Prescon(std::string operacao, const std::string& soap, std::string resposta) {
  LinhaProvedor l;
  // Must come before operacao is moved from below, after which its content is unspecified.
  l.nome = "Prescon" + operacao;
  l.provedor = "Prescon";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.resposta = "Prescon/" + resposta;
  l.certificadoCliente = false;
  l.senha = kSenha;
  // The template for the note's link: %CodVerif% gives way to the verification code, so the code
  // A1B2C3 yields a link ending in "codigo=A1B2C3".
  l.ini = "HomLinkURL=https://nfse.prescon.example/nota?codigo=%CodVerif%";
  return l;
}

// RPS 7 is note 15, RPS 8 note 16: the service asks each note's number.
void ComNumero(nfse::TNFSe& n) { n.Numero = n.IdentificacaoRps.Numero == "7" ? "15" : "16"; }

// The issue row the others start from, valid as it stands: numbered notes and an operator's token.
// A row testing a refusal takes away just one of these, so the cause of the refusal is clear.
LinhaProvedor Lote(const std::string& resposta = "EnviarLote.xml") {
  LinhaProvedor l = Prescon("EnviarLote", "setInvoice", resposta);
  // Written as operation/parameter: the message is one parameter among several, with strToken
  // beside it.
  l.campo = "setInvoice/strJsonInvoice";
  l.ajustarRps = ComNumero;
  l.credenciais = {{"ChaveAutoriz", kTokenOperador}};
  return l;
}

// A service code in the answer: an error whose code is the answer's text.
LinhaProvedor LoteComErro(const std::string& nome, const std::string& codigo, const std::string& mensagem) {
  // The lambda captures the function's parameters by reference, so it has to run before
  // LoteComErro returns; it must not be stored in the row.
  return Com(Lote("EnviarLote" + nome + ".xml"), [&](LinhaProvedor& l) {
    // The same suffix names both the test and its answer: "DT" gives PresconEnviarLoteDT and reads
    // Prescon/EnviarLoteDT.xml.
    l.nome = "PresconEnviarLote" + nome;
    l.lido = {{"Sucesso", "N"}, {"Erros", codigo}, {"Erro1", mensagem}, {"NumeroNota", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot: one JSON array per RPS, one a line, every member present; the token the
    // operator set, escaped once; the answer's note number, code and link.
    Com(Lote(),
        [](LinhaProvedor& l) {
          // The line break between the two arrays is a plain "\n" in the message but has to appear
          // as "&#10;" in the envelope. The last fragment also fixes strToken as the final
          // parameter of setInvoice.
          l.trechosEnvelope = {"<setInvoice soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                               "<strJsonInvoice xsi:type=\"xsd:string\">[{\"im\"",
                               "}]&#10;[{",
                               "<strToken xsi:type=\"xsd:string\">tok&amp;operador=1</strToken></setInvoice>"};
          // One unbroken fragment from the first member of RPS 7 to the start of RPS 8, so it
          // fixes the members' order, the empty ones included, and which values are quoted.
          // Amounts are bare numbers with a decimal part, such as 1000.0, and PAISServico is a
          // bare 0, while issRetido and atividade are strings.
          l.trechos = {"[{\"im\":\"12345\",\"NumeroNota\":\"15\",\"DataEmissao\":\"2024-03-05\",\"NomeTomador\":\"JOAO DA SILVA\","
                       "\"tipoDocTomador\":\"J\",\"documentoTomador\":\"12345678909\",\"InscricaoEstadualTomador\":\"\","
                       "\"logradouroTomador\":\"Rua B\",\"numeroTomador\":\"10\",\"complementoTomador\":\"\","
                       "\"bairroTomador\":\"Centro\",\"cidadeTomador\":\"\",\"ufTomador\":\"SP\",\"PAISTomador\":\"\","
                       "\"emailTomador\":\"\",\"logradouroServico\":\"\",\"CEPTomador\":\"68270-000\",\"numeroServico\":\"\","
                       "\"complementoServico\":\"\",\"bairroServico\":\"\",\"cidadeServico\":\"\",\"ufServico\":\"\","
                       "\"issRetido\":\"0\",\"devidoNoLocal\":\"0\",\"observacao\":\"\",\"INSS\":0.0,\"IRPJ\":0.0,\"CSLL\":0.0,"
                       "\"COFINS\":0.0,\"PISPASEP\":6.5,\"CEPServico\":\"\",\"PAISServico\":0,"
                       "\"descricao\":\"Troca de oleo e filtro\",\"atividade\":\"1401\",\"valor\":1000.0,\"aliquota\":5.0,"
                       "\"deducaoMaterial\":0.0,\"descontoCondicional\":0.0,\"descontoIncondicional\":0.0,\"valorDeducao\":0.0,"
                       "\"baseCalculo\":0.0,\"valorIss\":0.0,\"valorTotalNota\":0.0,\"tipoEnquadramento\":\"\",\"tipoIss\":\"F\","
                       "\"hashMd5\":\"\"}]\n[{\"im\":\"12345\",\"NumeroNota\":\"16\""};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "15"},
                    {"CodigoVerificacao", "A1B2C3"},
                    {"Link", "https://nfse.prescon.example/nota?codigo=A1B2C3"},
                    {"SegredosSalvos", "0"}};
        }),
    // A taker of type PF or abroad; retained ISS due where the taker is when the taker
    // retains in another municipality; only the first deduction of materials counts;
    // an item code without its dot and one leading zero.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "PresconEnviarLoteTomadorEDeducoes";
          // Replaces the hook that Lote set instead of adding to it, hence the call to ComNumero
          // first: without it the notes would not get the numbers 15 and 16 that the fragments
          // below look for.
          l.ajustarRps = [](nfse::TNFSe& n) {
            ComNumero(n);
            // The two RPS take different types so that one lot covers both: RPS 7 gives "F" and
            // the other "E".
            n.Tomador.IdentificacaoTomador.Tipo = n.IdentificacaoRps.Numero == "7" ? nfse::tpPF : nfse::tpPJforaPais;
            // Type and street are set apart and expected joined by a blank, as "Rua das Flores".
            n.Tomador.Endereco.TipoLogradouro = "Rua";
            n.Tomador.Endereco.Endereco = "das Flores";
            n.Servico.Valores.IssRetido = nfse::stRetencao;
            n.Servico.ResponsavelRetencao = nfse::rtTomador;
            n.Prestador.Endereco.CodigoMunicipio = "3556701";
            n.Servico.ItemListaServico = "01.07";
            n.DeducaoMateriais = nfse::snSim;
            for (const char* v : {"120.5", "80"}) {
              // Bound by reference so that the fields go into the list's own item; a plain auto
              // would fill a copy and leave the item as it was.
              auto& d = n.Servico.Deducao.New();
              d.TipoDeducao = nfse::tdMateriais;
              d.ValorDeduzir = nfse::D(v);
            }
            n.OptanteSimplesNacional = nfse::snSim;
            // A line break and quotes inside one value: both have to come out as JSON escapes,
            // since a raw line break separates the arrays of the lot.
            n.Servico.Discriminacao = "Linha 1\r\nLinha \"2\"";
          };
          // The comma after 120.5 matters: it closes the number, so neither the sum 200.5 nor the
          // second deduction, 80, can match.
          l.trechos = {"\"NumeroNota\":\"15\",\"DataEmissao\":\"2024-03-05\",\"NomeTomador\":\"JOAO DA SILVA\",\"tipoDocTomador\":\"F\"",
                       "\"NumeroNota\":\"16\",\"DataEmissao\":\"2024-03-05\",\"NomeTomador\":\"JOAO DA SILVA\",\"tipoDocTomador\":\"E\"",
                       "\"logradouroTomador\":\"Rua das Flores\"", "\"issRetido\":\"1\",\"devidoNoLocal\":\"0\"",
                       "\"descricao\":\"Linha 1\\r\\nLinha \\\"2\\\"\",\"atividade\":\"107\"", "\"deducaoMaterial\":120.5,",
                       "\"tipoEnquadramento\":\"N\""};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "15"}};
        }),
    // The token GerarToken obtained goes with the issue, not the one the operator set; no
    // saved file holds it.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "PresconEnviarLoteComOTokenObtido";
          l.tokenAntes = true;
          l.sequencia = {"getToken", "setInvoice"};
          // Two calls, two answers, keyed by the operation's name; sequencia above gives the
          // order, the token first because the issue carries it.
          l.respostasPor = {{"getToken", "Prescon/GerarToken.xml"}, {"setInvoice", "Prescon/EnviarLote.xml"}};
          // Lote still supplies the operator's token, so this fragment shows which one takes
          // precedence when both exist.
          l.trechosEnvelope = {std::string("<strToken xsi:type=\"xsd:string\">") + kTokenObtido + "</strToken>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "15"}, {"TokenSalvo", "0"}, {"SegredosSalvos", "0"}};
        }),
    // An answer of success that names no note, or whose code is its last word.
    Com(Lote("EnviarLoteSemNota.xml"),
        [](LinhaProvedor& l) {
          l.nome = "PresconEnviarLoteSemNota";
          // A success without a note number must not pass as an issue: it is turned into a failure
          // with a code of its own.
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    Com(Lote("EnviarLoteSemCodigo.xml"),
        [](LinhaProvedor& l) {
          l.nome = "PresconEnviarLoteSemCodigo";
          // A missing verification code does not undo the issue, as the number 15 is known. The
          // link stays empty too, having no code to put into its template.
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "15"}, {"CodigoVerificacao", ""}, {"Link", ""}};
        }),
    LoteComErro("S001", "S001", "Campo im não encontrado no arquivo JSON"),
    LoteComErro("DT", "DT15-data fora de ordem",
                "Erro na sequência das Data onde 15 é o número da NF. Verificar com o responsável pela geração do arquivo "
                "JSON se data de emissão está de forma sequencial."),
    LoteComErro("Erro", "erro", "Ocorreu um erro no provedor, sem retorno do motivo. Entre em contato com o provedor."),
    LoteComErro("Desconhecido", "X77", ""),
    // A note without its number, or without any token, is refused before anything is sent.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "PresconEnviarLoteSemNumeroDaNota";
          // The first note is valid and only the second lacks its number, "0" counting as none:
          // one such note is enough to refuse the whole lot.
          l.ajustarRps = [](nfse::TNFSe& n) { n.Numero = n.IdentificacaoRps.Numero == "7" ? "15" : "0"; };
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Número da NFSe não informado. Utilize o ConsultarNFSePorFaixa para receber o próximo número "
                              "do provedor."}};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "PresconEnviarLoteSemToken";
          // Takes away the operator's token, and tokenAntes is not set here, so no token from
          // either source is left.
          l.credenciais.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X125"}};
        }),
    // The token: the registration and the password, escaped once; a token of 32 characters.
    Com(Prescon("GerarToken", "getToken", "GerarToken.xml"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<getToken soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                               "<strInscricaoMunicipal xsi:type=\"xsd:string\">12345</strInscricaoMunicipal>"
                               "<strSenha xsi:type=\"xsd:string\">S&amp;nha&lt;1&gt;</strSenha></getToken>"};
          // Looks at the first parameter, as this call has no JSON message.
          l.campo = "getToken/strInscricaoMunicipal";
          l.lido = {{"Sucesso", "S"}, {"Token", kTokenObtido}, {"TokenSalvo", "0"}, {"SegredosSalvos", "0"}};
        }),
    Com(Prescon("GerarToken", "getToken", "GerarTokenCurto.xml"),
        [](LinhaProvedor& l) {
          l.nome = "PresconGerarTokenCurto";
          l.campo = "getToken/strInscricaoMunicipal";
          // An answer of the wrong length is not kept as a token: its text becomes the error code
          // and Token stays empty.
          l.lido = {{"Sucesso", "N"}, {"Erros", "7f3a91c0e2d4b8a67f3a91c0e2d4b8a"}, {"Token", ""}};
        }),
    Com(Prescon("GerarToken", "getToken", "GerarTokenL001.xml"),
        [](LinhaProvedor& l) {
          l.nome = "PresconGerarTokenRecusado";
          l.campo = "getToken/strInscricaoMunicipal";
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "L001"},
                    {"Erro1", "Usuário ou senha inválidos. Verificar com o responsável do uso do sistema se os dados de "
                              "usuário e senha estão corretos"}};
        }),
    // The next number the service grants; 0 is an error.
    Com(Prescon("ConsultarNFSePorFaixa", "getNextInvoice", "ConsultarNFSePorFaixa.xml"),
        [](LinhaProvedor& l) {
          // The token is the parameter checked here, as in this row the request has no JSON to
          // compare.
          l.campo = "getNextInvoice/strToken";
          l.credenciais = {{"ChaveAutoriz", kTokenOperador}};
          l.trechosEnvelope = {"<strToken xsi:type=\"xsd:string\">tok&amp;operador=1</strToken>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "16"}};
        }),
    Com(Prescon("ConsultarNFSePorFaixa", "getNextInvoice", "ConsultarNFSePorFaixaZero.xml"),
        [](LinhaProvedor& l) {
          l.nome = "PresconConsultarNFSePorFaixaZero";
          l.campo = "getNextInvoice/strToken";
          l.credenciais = {{"ChaveAutoriz", kTokenOperador}};
          // The "0" is reported as the error code, and NumeroNota is left empty so that a caller
          // cannot take it for a number to use.
          l.lido = {{"Sucesso", "N"}, {"Erros", "0"}, {"NumeroNota", ""}};
        }),
    // The cancellation: a JSON array of the registration, the number and the reason.
    Com(Prescon("Cancelar", "setCancelNfeOnly", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.campo = "setCancelNfeOnly/strJsonCancelInvoice";
          l.credenciais = {{"ChaveAutoriz", kTokenOperador}};
          // Quotes and "&" in one value keep the two escapings apart: JSON puts a backslash before
          // the quotes and leaves "&" alone in the message.
          l.motivoCancelamento = "Valor \"errado\" & outro";
          l.trechos = {"[{\"im\":\"12345\",\"numeroNota\":\"101\",\"motivoCancelamento\":\"Valor \\\"errado\\\" & outro\"}]"};
          l.lido = {{"Sucesso", "S"}};
        }),
    Com(Prescon("Cancelar", "setCancelNfeOnly", "CancelarRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "PresconCancelarRecusado";
          l.campo = "setCancelNfeOnly/strJsonCancelInvoice";
          l.credenciais = {{"ChaveAutoriz", kTokenOperador}};
          // The code in the answer becomes the error code, as with the issue.
          l.lido = {{"Sucesso", "N"}, {"Erros", "NF15"}};
        }),
    Com(Prescon("Cancelar", "setCancelNfeOnly", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.nome = "PresconCancelarSemMotivo";
          // Cleared explicitly: the refused cancellation above leaves the reason as the row has it
          // and still reaches the service.
          l.motivoCancelamento.clear();
          l.credenciais = {{"ChaveAutoriz", kTokenOperador}};
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X110"}};
        }),
    // The note's XML by GET with its code in the query: read into a new note.
    Com(Prescon("ConsultarNFSePorRps", "", "ConsultarNFSePorRps.xml"),
        [](LinhaProvedor& l) {
          l.metodo = "GET";
          l.tipoConteudo = "text/xml";
          l.envelope = Envelope::Nenhum;
          // The "/" and the blank are there for the query string: they have to arrive as %2F and
          // %20, since a raw blank would break the request line.
          l.codigoVerificacao = "A1B2/C3 x";
          l.alvo = "/nfse?codigo=A1B2%2FC3%20x&nome=xml";
          l.credenciais = {{"ChaveAutoriz", kTokenOperador}};
          // Read from the note's XML, so the values come back normalised: the date gains a
          // midnight time, while the text keeps its line break and has its "&" unescaped.
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "15"},
                    {"Notas", "1"},
                    {"Nota1", "15"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Nota1.DataEmissao", "2024-03-05 00:00:00"},
                    {"Discriminacao1", "Troca de oleo\r\ne filtro & revisao"}};
        }),
};

}  // namespace

// Stands outside the unnamed namespace but still sees kLinhas, whose names are visible in the
// enclosing one. Test names have to be unique and made of letters, digits and underscores, which a
// new nome must respect.
INSTANTIATE_TEST_SUITE_P(Prescon, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace nfse_teste
