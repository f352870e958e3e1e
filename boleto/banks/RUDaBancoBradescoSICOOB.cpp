/*
 * Writes and reads the CNAB 400 files of slips that bear bank 237 in the barcode while the file
 * headers carry correspondent 756. One composed number, made of year, agreement and title number,
 * feeds the check digit, the number field, the barcode and the detail record. Remittance records
 * are appended to one list whose size gives the next sequence number, so the header must go first.
 * On return the header is checked before the assignor's data is touched, and a detail's occurrence
 * type is set before its reasons are decoded, because the reason lists depend on it.
 */
#include "boleto/banks/RUDaBancoBradescoSICOOB.h"

#include <algorithm>
#include <initializer_list>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaMotivosBradesco400.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Serves three lookups: code to type, type to code and code to text. Codes 3 and 99 share one type
// and one text, so a refused entry gets the same description whichever of the two rows the reverse
// lookup finds.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {99, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidação normal"},
    {9, TO::toRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado conforme instruções da Agência"},
    {11, TO::toRetornoTituloEmSer, "11-Em Ser - Arquivo de Títulos pendentes"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoTituloPagoEmCheque, "16-Titulo Pago em Cheque - Vinculado"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após baixa ou Título não registrado"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoTituloPagamentoCancelado, "22-Titulo com Pagamento Cancelado"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada rejeitada por CEP Irregular"},
    {27, TO::toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {32, TO::toRetornoComandoRecusado, "32-Instrução Rejeitada"},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, TO::toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção Carteira"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
};

// Code 1 has no row because CodOcorrenciaToTipoRemessa falls back to registration. The switch in
// GerarRegistroTransacao400 holds the same pairs in the other direction, so a command added here
// needs its case there too.
constexpr tabela::CodigoTipo kRemessa[] = {{2, TO::toRemessaBaixar},
                                           {4, TO::toRemessaConcederAbatimento},
                                           {5, TO::toRemessaCancelarAbatimento},
                                           {6, TO::toRemessaAlterarVencimento},
                                           {8, TO::toRemessaAlterarNumeroControle},
                                           {9, TO::toRemessaProtestar},
                                           {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
                                           {19, TO::toRemessaCancelarInstrucaoProtesto},
                                           {31, TO::toRemessaOutrasOcorrencias}};

// The reason codes this layout lists for an occurrence type: a subset of the shared
// list, whose texts it keeps except for the three fees below.
struct Sublista {
  TO tipo;
  // The list does not own its numbers. They live as long as kSublistas because the rows are
  // initialised with it at namespace scope; a Sublista filled from a temporary list inside a
  // function would be left dangling.
  std::initializer_list<int> codigos;
};
// One row for each type, since the search stops at the first row whose type matches. A type
// without a row, such as toRetornoLiquidado, gets the generic text for whatever reason comes.
const Sublista kSublistas[] = {
    {TO::toRetornoAlteracaoOutrosDadosRejeitada,
     {1, 4, 5, 8, 15, 16, 17, 18, 24, 29, 30, 31, 33, 34, 38, 39, 40, 42, 60, 85}},
    {TO::toRetornoBaixadoInstAgencia, {14, 15}},
    {TO::toRetornoBaixadoViaArquivo, {10}},
    {TO::toRetornoBaixaRejeitada, {4, 7, 8, 10, 15, 40, 42, 60, 77, 85}},
    {TO::toRetornoComandoRecusado, {1,  2,  4,  5,  7,  8,  10, 15, 16, 17, 18, 20, 21, 22, 24, 28, 29, 30,
                                    31, 33, 34, 36, 38, 39, 40, 41, 42, 45, 46, 47, 48, 50, 53, 60, 85, 86}},
    {TO::toRetornoDebitoTarifas, {3, 4, 8}},
    {TO::toRetornoDesagendamentoDebitoAutomatico, {81, 82}},
    {TO::toRetornoEntradaRejeitaCEPIrregular, {48}},
    {TO::toRetornoRegistroConfirmado, {0, 17, 21, 24, 38, 39, 43, 45, 46, 47, 48, 50, 53, 54, 67, 68, 69, 70, 71, 72,
                                       73, 75, 86}},
    {TO::toRetornoRegistroRecusado, {2, 3, 4, 5, 7, 8, 9, 10, 16, 18, 20, 21, 22, 24, 38, 44, 50, 63, 68, 69, 70, 71,
                                     72, 73, 74, 75}},
};

// Needs a row for each code in the toRetornoDebitoTarifas sublist: the text found here is turned
// into a string without a null test.
constexpr tabela::CodigoTexto kTarifas[] = {
    {3, "03-Tarifa de sustação"}, {4, "04-Tarifa de protesto"}, {8, "08-Custas de protesto"}};

// A code outside the list goes out as it came, filled to two characters, so a title that already
// holds the numeric code "05" keeps it.
std::string especie(const std::string& e) {
  const std::string t = Trim(e);
  if (t == "DM") return "01";
  if (t == "NP") return "02";
  if (t == "NS") return "03";
  if (t == "CS") return "04";
  if (t == "ND") return "11";
  if (t == "DS") return "12";
  if (t == "OU") return "99";
  return PadRight(e, 2);
}

// Used for both payer and guarantor; a person type that is neither individual nor company gives
// "00".
std::string tipoPessoa(TRUDaPessoa p) {
  return p == TRUDaPessoa::pFisica ? "01" : p == TRUDaPessoa::pJuridica ? "02" : "00";
}

// An index past the last message gives 80 blanks, so the message record keeps its width when the
// title has fewer than five messages.
std::string linhaMensagem(const TRUDaTitulo& t, std::size_t i) {
  return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 80);
}

rtl::Date data6(const std::string& s) { return ParseDDMMYY(s); }
// A blank reason column counts as zero. StrToInt is used without a default so that letters are not
// mistaken for that zero.
int codigo400(const std::string& s) { return Trim(s).empty() ? 0 : static_cast<int>(StrToInt(s)); }
}  // namespace

TRUDaBancoBradescoSICOOB::TRUDaBancoBradescoSICOOB(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 2;
  Nome = "Bradesco";
  Numero = 237;
  // Year (2), agreement (3) and these 6 digits make the 11 that the barcode and the detail record
  // cut from the number field.
  TamanhoMaximoNossoNum = 6;
  // This width and the next one also set how many columns LerHeaderRetorno400 reads for agency and
  // account, so changing them changes what is taken from the return header.
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  // Goes into columns 77 to 79 of the remittance header, and the same columns of a return must
  // hold it or the file is refused. The barcode keeps 237.
  NumeroCorrespondente = 756;
}

// A title dated 2024 with agreement "12" and number "000123" gives "24" + "012" + "000123" =
// "24012000123". The title number is not padded here, so it must already have its six digits for
// the total to be 11. The year comes from the document date: changing that date on an issued title
// changes its number and check digit.
std::string TRUDaBancoBradescoSICOOB::MontarNossoNumeroComConvenio(const TRUDaTitulo& t) {
  return FormatDate(t.DataDocumento, "yy") + PadLeft(Cedente().Convenio, 3, '0') + t.NossoNumero();
}

// Modulo 11 with multipliers 2 to 7 over "9" followed by the composed number; the "9" counts in
// the sum but is not part of the number itself. Modulo is shared state of the object, so it is set
// up again on each call, with the standard settings first and this bank's values over them.
std::string TRUDaBancoBradescoSICOOB::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorInicial = 2;
  Modulo.MultiplicadorFinal = 7;
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo11;
  Modulo.Documento = "9" + MontarNossoNumeroComConvenio(t);
  Modulo.Calcular();
  // The digit is 11 minus the remainder, so a remainder of 8 gives "3". Remainder 1 would give 10,
  // which does not fit one character, and becomes "P"; remainder 0 would give 11 and becomes "0".
  if (Modulo.ModuloFinal == 1) return "P";
  if (Modulo.ModuloFinal == 0) return "0";
  return std::to_string(11 - Modulo.ModuloFinal);
}

// The check digit comes last, which lets the barcode and the detail record drop it by copying the
// first 11 characters. It may be the letter "P", so the whole field is not always numeric.
std::string TRUDaBancoBradescoSICOOB::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return MontarNossoNumeroComConvenio(t) + CalcularDigitoVerificador(t);
}

// The free field has 25 digits: agency 4, portfolio 2, number without check digit 11, account 7
// and a closing zero. Each part is padded to its width because one short part would shift those
// after it.
std::string TRUDaBancoBradescoSICOOB::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The due-date factor is the family's, with its roll-over: the day count alone passes
  // four digits from 22/02/2025 on.
  const std::string livre = PadLeft(Digits(c.Agencia()), 4, '0') + PadLeft(Digits(t.Carteira()), 2, '0') +
                            Copy(MontarCampoNossoNumero(t), 1, 11) + PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
  // The fixed start is the bank's 237 and the currency digit 9. It is a literal and does not
  // follow Numero. With the factor (4), the value (10) and the free field (25) it makes 43 digits,
  // to which the overall check digit is added.
  return CodigoBarrasComDigito("2379" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + livre);
}

TO TRUDaBancoBradescoSICOOB::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// A type without a row in kRetorno gives "02".
std::string TRUDaBancoBradescoSICOOB::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

// Goes through the code instead of searching by type, so the text and the code shown for a type
// agree.
std::string TRUDaBancoBradescoSICOOB::TipoOcorrenciaToDescricao(TO v) {
  const char* texto = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

// A reason gets its own text just when the type's sublist holds it. For
// toRetornoBaixadoInstAgencia, 14 is in the list and takes the shared text, while 10 is not and
// gives "10 - Outros Motivos", even though another type lists 10.
std::string TRUDaBancoBradescoSICOOB::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  for (const auto& s : kSublistas) {
    if (s.tipo != v) continue;
    if (std::find(s.codigos.begin(), s.codigos.end(), motivo) == s.codigos.end()) break;
    // The fees must be tested before the shared list, because their numbers 3, 4 and 8 mean
    // something else for other types.
    if (v == TO::toRetornoDebitoTarifas) return tabela::Texto(kTarifas, motivo);
    return MotivoRejeicao400(v, motivo);
  }
  return Copy(IntZero(motivo, 2), 1, 2) + " - Outros Motivos";
}

TO TRUDaBancoBradescoSICOOB::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

void TRUDaBancoBradescoSICOOB::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  // Each call gives position, width, text and label, and each position is the previous one plus
  // its width, up to column 400. Changing a width means moving the fields after it. There is no
  // title to name in an error, hence the null pointer.
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 13, PadLeft(c.Agencia() + c.AgenciaDigito, 13, '0'), "Agência")
   (40, 7, PadLeft(c.CodigoCedente, 7, '0'), "Código do beneficiário")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, IntZero(NumeroCorrespondente, 3), "Banco")(80, 15, PadRight("BANCOOB", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 8, Replicate(' ', 8), "Brancos")
   (109, 2, "SX", "Sistema")(111, 7, IntZero(numeroRemessa, 7), "Número da remessa")
   (118, 277, Replicate(' ', 277), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoBradescoSICOOB::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  std::string movimento;
  // An occurrence type without a case goes out as "01", a registration.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: movimento = "02"; break;
    case TO::toRemessaConcederAbatimento: movimento = "04"; break;
    case TO::toRemessaCancelarAbatimento: movimento = "05"; break;
    case TO::toRemessaAlterarVencimento: movimento = "06"; break;
    case TO::toRemessaAlterarNumeroControle: movimento = "08"; break;
    case TO::toRemessaProtestar: movimento = "09"; break;
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: movimento = "18"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: movimento = "19"; break;
    case TO::toRemessaOutrasOcorrencias: movimento = "31"; break;
    default: movimento = "01"; break;
  }
  // Four digits, chosen in order. A protest date after the due date wins, even for movement "31":
  // due on the 10th and protested on the 15th of the same month gives "0605". Otherwise "31" sends
  // "9999", and other movements send the title's two instructions, each blank one as "00".
  std::string instrucao;
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento())
    instrucao = "06" + NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  else if (movimento == "31")
    instrucao = "9999";
  else
    instrucao = PadLeft(Trim(t.Instrucao1), 2, '0') + PadLeft(Trim(t.Instrucao2), 2, '0');
  // The first message goes into 12 columns of the detail itself; the second to the fifth go into
  // the type 2 record below.
  const std::string mensagem1 = !t.Mensagem.empty() ? t.Mensagem[0] : std::string();
  const std::string endereco = s.Logradouro + " " + s.Numero + " " + s.Bairro + " " + s.Cidade + " " + s.UF;

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Fills columns 1 to 37. CamposBradesco400 takes over from 38, and the call after it resumes at
  // 315.
  r(1, 1, "1", "Identificação")(2, 19, Replicate('0', 19), "Zeros")
   (21, 10, PadLeft(c.Agencia() + c.AgenciaDigito, 10, '0'), "Agência")
   (31, 7, PadLeft(c.CodigoCedente, 7, '0'), "Código do beneficiário");
  // Bradesco's detail without a fine (zeros), with SICOOB's title number, no debit ("N")
  // and no IOF (zeros).
  CamposBradesco400(r, t,
                    {.seuNumero = t.SeuNumero,
                     .multa = "00000",
                     .nossoNumero = PadRight(Copy(MontarCampoNossoNumero(t), 1, 11), 11, '0'),
                     .digito = CalcularDigitoVerificador(t),
                     .emissao = c.ResponEmissao == TRUDaResponEmissao::tbCliEmite ? "2" : "1",
                     .uso = "N              ",
                     .ocorrencia = movimento,
                     .especie = especie(t.EspecieDoc),
                     .instrucoes = instrucao,
                     .iof = false,
                     .tipoPagador = tipoPessoa(s.Pessoa),
                     .endereco = endereco});
  r(315, 12, PadRight(mensagem1, 12), "Mensagem")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 1, " ", "Branco")
   (336, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")
   (350, 2, tipoPessoa(g.Pessoa), "Tipo do avalista")(352, 43, PadRight(g.NomeAvalista, 43), "Avalista")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // The detail must be in the list before the message record is built, since that record numbers
  // itself from the list's size. With just the header present, the detail is 000002 and its
  // message record 000003.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  // A single message already fits in the detail, so the extra record starts with the second one.
  // Messages after the fifth are not written.
  if (t.Mensagem.size() >= 2) {
    TRegistroCNAB m("mensagem tipo 2", &t);
    m(1, 1, "2", "Identificação")(2, 80, linhaMensagem(t, 1), "Mensagem 2")(82, 80, linhaMensagem(t, 2), "Mensagem 3")
     (162, 80, linhaMensagem(t, 3), "Mensagem 4")(242, 80, linhaMensagem(t, 4), "Mensagem 5")
     (322, 45, Replicate(' ', 45), "Brancos")(367, 3, IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3), "Carteira")
     (370, 25, Replicate('0', 25), "Zeros")
     (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
    remessa.push_back(MaiusculasAcentuadasDoRegistro(m.Texto(400)));
  }
}

// There is no return statement here: the method relies on RecusarRemessa not coming back.
std::string TRUDaBancoBradescoSICOOB::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

void TRUDaBancoBradescoSICOOB::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // Blank or non-numeric columns read as -1, so they fail like a wrong bank does, before anything
  // in the slip component or the assignor has changed.
  if (StrToIntDef(Col(h, 77, 3), -1) != NumeroCorrespondente) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(h, 101, static_cast<std::size_t>(TamanhoAgencia)));
  const std::string digitoAgencia = Col(h, 105, 1);
  const std::string conta = Trim(Col(h, 106, static_cast<std::size_t>(TamanhoConta)));
  const std::string digitoConta = Col(h, 113, 1);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = data6(Col(h, 95, 6));
  // The assignor's inscription is the first detail's: a file without movement (a header
  // and its trailer) has none, and the assignor's stays as it is.
  const std::string_view d = retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  const std::string documento = fiscal::DocumentoSemMascara(Col(d, 4, 14));
  // An individual's document fills the last 11 of the 14 columns, so "00011122233344" is cut to
  // "11122233344"; a company's uses all 14.
  const bool fisica = StrToIntDef(Col(d, 2, 2), 0) == 1;
  // Runs before the block below, while the assignor still holds its own data; after that block the
  // file's values would already have replaced it.
  ValidarDadosRetorno(agencia, conta, fisica ? Right(documento, 11) : documento, false);
  // The file replaces the assignor's data only when it is read for them.
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    if (!d.empty()) {
      c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
      c.SetCNPJCPF(fisica ? Right(documento, 11) : documento);
    }
    c.SetAgencia(agencia);
    c.AgenciaDigito = digitoAgencia;
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
  }
}

void TRUDaBancoBradescoSICOOB::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  // Columns that are not a number give 0, which has no row and becomes toRetornoOutrasOcorrencias.
  const int ocorrencia = static_cast<int>(StrToIntDef(Col(l, 109, 2), 0));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  t.DataOcorrencia = data6(Col(l, 111, 6));
  t.NumeroDocumento = Col(l, 117, 10);
  // A day of "00" means the file brings no due date, and the title keeps the one it has.
  if (Col(l, 147, 2) != "00") t.SetVencimento(data6(Col(l, 147, 6)));
  // Amounts take 13 columns in cents with no decimal point: 0000000012345 is 123.45.
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.SetCarteira(Col(l, 108, 1));
  // Takes the six-digit title number without year and agreement, which
  // MontarNossoNumeroComConvenio puts in front again whenever the full number is needed.
  t.SetNossoNumero(Col(l, 76, 6));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  // A blank or zero date means no credit yet, and DataCredito is left as it was.
  const std::string credito = Col(l, 296, 6);
  if (IsInteger(credito) && StrToIntDef(credito, 0) != 0) t.DataCredito = data6(credito);

  // A code that is not a number is refused.
  std::string coluna;
  // The column reader hands out a view into coluna, which each read overwrites, so a view is valid
  // until the next column is asked for. coluna is declared outside the lambda so that the text
  // survives its return.
  LerMotivosBradesco400(
      ocorrencia, t,
      [&](std::size_t pos, std::size_t n) -> std::string_view { return coluna = Col(l, pos, n); },
      [](std::size_t, std::string_view m, bool) { return codigo400(std::string(m)) == 0; },
      [&](std::string_view m) {
        // Uses the type stored in the title above; decoding the reasons earlier would pick the
        // sublist of whatever type the title had before.
        return CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, codigo400(std::string(m)));
      });
}

}  // namespace boleto
