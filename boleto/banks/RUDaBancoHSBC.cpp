/*
 * Turns titles of bank 399 into barcode text, printed fields and 400-position remittance lines,
 * and turns the bank's return files back into titles. Nearly everything branches on the wallet:
 * CSB (also "1") and CNR (also "2") differ in number size, check digits and barcode body. The
 * printed number feeds the CSB barcode and the remittance detail, so a change there reaches both.
 * In a 400 return the header must be read before the details, because it sets retornoCNR_, which
 * picks their columns. Occurrence codes pass through fixed tables in both directions, and the
 * check-digit methods share the Modulo object.
 */
#include "boleto/banks/RUDaBancoHSBC.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/RUDaMotivosBradesco400.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "boleto/banks/RUDaMovimentos400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Both wallet tests compare the text exactly as given, so a caller that may hold padded text has
// to trim it first, as CalcularTamMaximoNossoNumero does.
bool csb(const std::string& carteira) { return carteira == "CSB" || carteira == "1"; }
bool cnr(const std::string& carteira) { return carteira == "CNR" || carteira == "2"; }

// Several codes share one type here: 3 and 99, 6 and 16, 22 and 33. The original code therefore
// can't be recovered from the type, which is why the way back has its own table. Codes left out
// end as toRetornoOutrasOcorrencias in CodOcorrenciaToTipo.
constexpr tabela::CodigoTipo kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {99, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado},
    {16, TO::toRetornoLiquidado},
    {9, TO::toRetornoBaixadoViaArquivo},
    {10, TO::toRetornoBaixadoInstAgencia},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoLiquidadoEmCartorio},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {18, TO::toRetornoAcertoDepositaria},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, TO::toRetornoAcertoControleParticipante},
    {22, TO::toRetornoRecebimentoInstrucaoAlterarDados},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular},
    {27, TO::toRetornoBaixaRejeitada},
    {28, TO::toRetornoDebitoTarifas},
    {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada},
    {31, TO::toRetornoLiquidadoPorConta},
    {32, TO::toRetornoComandoRecusado},
    {34, TO::toRetornoRetiradoDeCartorio},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico},
    {38, TO::toRetornoLiquidadoSemRegistro},
};

// Types given back as a code (the retired-from-notary type is not: it reads "02").
constexpr tabela::CodigoTipo kCodigoDoTipo[] = {
    {3, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado},
    {16, TO::toRetornoTituloPagoEmCheque},
    {9, TO::toRetornoBaixadoViaArquivo},
    {10, TO::toRetornoBaixadoInstAgencia},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoLiquidadoEmCartorio},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {18, TO::toRetornoAcertoDepositaria},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, TO::toRetornoAcertoControleParticipante},
    {22, TO::toRetornoRecebimentoInstrucaoAlterarDados},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular},
    {27, TO::toRetornoBaixaRejeitada},
    {28, TO::toRetornoDebitoTarifas},
    {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada},
    {31, TO::toRetornoLiquidadoPorConta},
    {32, TO::toRetornoComandoRecusado},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico},
    {38, TO::toRetornoLiquidadoSemRegistro},
};

// Keyed by the number that TipoOcorrenciaToCod gives for a type, not by the code read from the
// file: a file's 99 becomes the refused type, then 3, and shows the text of 03.
constexpr tabela::CodigoTexto kTextos[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquidação normal"},
    {9, "09-Baixado Automaticamente via Arquivo"},
    {10, "10-Baixado conforme instruções da Agência"},
    {11, "11-Em Ser - Arquivo de Títulos pendentes"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {15, "15-Liquidação em Cartório"},
    {16, "16-Titulo Pago em Cheque - Vinculado"},
    {17, "17-Liquidação após baixa ou Título não registrado"},
    {18, "18-Acerto de Depositária"},
    {19, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {21, "21-Acerto do Controle do Participante"},
    {22, "22-Titulo com Pagamento Cancelado"},
    {23, "23-Entrada do Título em Cartório"},
    {24, "24-Entrada rejeitada por CEP Irregular"},
    {27, "27-Baixa Rejeitada"},
    {28, "28-Débito de tarifas/custas"},
    {29, "29-Ocorrências do Sacado"},
    {30, "30-Alteração de Outros Dados Rejeitados"},
    {31, "31-Liquidação normal em Cheque/Compensação/Banco Correspondente"},
    {32, "32-Instrução Rejeitada"},
    {33, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, "34-Retirado de Cartório e Manutenção Carteira"},
    {35, "35-Desagendamento do débito automático"},
    {38, "38-Liquidação de título não registrado - em dinheiro"},
    {40, "40-Estorno de Pagamento"},
    {55, "55-Sustado Judicial"},
    {68, "68-Acerto dos dados do rateio de Crédito"},
    {69, "69-Cancelamento dos dados do rateio"},
};

// Compares without surrounding blanks, so "DP " still gives "01". A species outside the list goes
// out as typed, filled to two characters.
std::string especie(const std::string& e) {
  const std::string t = Trim(e);
  if (t == "DP") return "01";
  if (t == "NP") return "02";
  if (t == "NS") return "03";
  if (t == "RC") return "05";
  if (t == "DS") return "10";
  if (t == "SD") return "08";
  if (t == "CE") return "09";
  if (t == "PD") return "98";
  return PadRight(e, 2);
}

// Joins account digits and check digit before padding, so the zeros go in front of the account:
// "1234" with digit "5" gives "0012345". Both the remittance header and the detail use it for
// their seven positions.
std::string contaComDigito(const TRUDaCedente& c) { return PadLeft(Digits(c.Conta()) + c.ContaDigito, 7, '0'); }

rtl::Date data6(const std::string& s) { return ParseDDMMYY(s); }
// Tells whether a date column is filled in: blanks, zeros and text that is not a number all give
// false, and callers then leave the title's date alone.
bool numeroNaoZero(const std::string& s) { return IsInteger(Trim(s)) && StrToIntDef(Trim(s), 0) != 0; }
// A two-character code of a CNAB 400 line: two blanks count as zero; anything else that
// is not a number stops the reading.
int codigo400(const std::string& s) { return Trim(s).empty() ? 0 : static_cast<int>(StrToInt(s)); }
// Ends the mismatch messages of LerHeaderRetorno400. The callers pass the configured assignor's
// value first and the file's value second.
std::string cauda(const std::string& informado, const std::string& esperado) {
  return "\r\n\r\nInformado = " + informado + "\r\nEsperado = " + esperado;
}
}  // namespace

// Numero is what the CNAB 400 return header is compared with, but the remittance fields, the
// barcode prefix and the CNAB 240 header test spell out 399 themselves. Changing it here alone
// would leave them apart.
TRUDaBancoHSBC::TRUDaBancoHSBC(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 399;
  Digito = 9;
  Nome = "HSBC";
  TamanhoMaximoNossoNum = 13;
  TamanhoAgencia = 4;
  TamanhoConta = 5;
  TamanhoCarteira = 3;
}

std::string TRUDaBancoHSBC::DataJuliana(const rtl::Date& d) {
  if (d.isNull()) return "0000";
  // The added 1 makes January 1 day 001 instead of 000. For 1 February 2024 the distance is 31,
  // the day 32 and the result "0324", four characters as the CNR barcode needs.
  const std::int64_t dia = DaysBetween(rtl::Date{d.year, 1, 1}, d) + 1;
  return IntZero(dia, 3) + std::to_string(d.year % 10);
}

// The limit depends on the wallet, so a blank wallet is refused instead of being given a default.
int TRUDaBancoHSBC::CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string&,
                                                 const std::string&) {
  const std::string c = Trim(carteira);
  if (c.empty()) throw ERUDaBoletoException("Banco HSBC requer que a carteira seja informada antes do Nosso Número.");
  // The CSB size is this title's: the layout's own maximum stays as constructed.
  return csb(c) ? 5 : TamanhoMaximoNossoNum;
}

// Returns three characters: a first digit over the number, a fixed "4", and a second digit over a
// sum that ties the number to the assignor and the due date. Changing any of these three inputs
// after printing changes the result. The assignor code must be numeric, since StrToInt has no
// fallback value.
std::string TRUDaBancoHSBC::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // Modulo is shared by the whole object and MontarCampoNossoNumero leaves its final multiplier at
  // 7, so each calculation here starts with CalculoPadrao.
  auto padrao = [this](const std::string& texto) {
    Modulo.CalculoPadrao();
    Modulo.Documento = texto;
    Modulo.Calcular();
    return std::to_string(Modulo.DigitoFinal);
  };
  const std::string n13 = PadLeft(Right(t.NossoNumero(), 13), 13, '0');
  const std::string d1 = padrao(n13);
  // The parts are added as whole numbers, not joined as text. With number 12345, a first digit of
  // 7, assignor 1234567 and due date 15/03/2024, the sum is 1234574 + 1234567 + 150324 = 2619465,
  // and the second digit is taken over that text.
  const std::int64_t soma = StrToInt(n13 + d1 + "4") + StrToInt(Cedente().CodigoCedente) +
                            StrToInt(FormatDate(t.Vencimento(), "ddmmyy"));
  return d1 + "4" + padrao(std::to_string(soma));
}

// Any wallet but CSB gets the number, a hyphen and the three check characters. For CSB a number
// longer than five characters is taken to carry its prefix already and its last ten are used; a
// shorter one is put behind the agreement code. Agreement 12345 with number 00067 gives
// "1234500067" plus one digit, eleven characters in all.
std::string TRUDaBancoHSBC::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const std::string& nn = t.NossoNumero();
  if (!csb(t.Carteira())) return nn + "-" + CalcularDigitoVerificador(t);
  const std::string texto = Len(nn) > 5 ? Right(nn, 10) : PadLeft(Trim(Cedente().Convenio), 5, '0') + Right(nn, 5);
  Modulo.CalculoPadrao();
  // The CSB digit uses another final multiplier than the CNR digits, so this has to sit between
  // CalculoPadrao and Calcular.
  Modulo.MultiplicadorFinal = 7;
  Modulo.Documento = texto;
  Modulo.Calcular();
  return Right(texto, 10) + std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoHSBC::MontarCampoCodigoCedente(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return csb(t.Carteira()) ? c.Agencia() + "-" + c.CodigoCedente : c.CodigoCedente;
}

// Builds 43 digits and leaves the check digit to CodigoBarrasComDigito, which completes the 44 of
// a Brazilian bank barcode. The wallet is tested first because the layout of the last 25 digits
// depends on it.
std::string TRUDaBancoHSBC::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string& carteira = t.Carteira();
  if (!csb(carteira) && !cnr(carteira))
    throw ERUDaBoletoException("Carteira Inválida.\r\nUtilize \"CSB\", \"CNR\", \"1\" ou \"2\"");
  const std::string inicio = FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t);
  std::string corpo;
  // Both bodies must end in exactly 25 digits after the due-date factor and the value. CSB: 11 of
  // number with its digit, 4 of agency, 5 of account, 2 of account digit, then "00" and "1". CNR:
  // 7 of assignor code, 13 of number, 4 of day and year, then "2". A longer agency or account
  // would upset that sum.
  if (csb(carteira))
    corpo = inicio + Right(PadLeft(MontarCampoNossoNumero(t), 13, '0'), 11) + PadLeft(Digits(c.Agencia()), 4, '0') +
            PadLeft(Digits(c.Conta()), 5, '0') + PadLeft(Digits(c.ContaDigito), 2, '0') + "00" + "1";
  else
    corpo = inicio + PadLeft(Trim(c.CodigoCedente), 7, '0') + PadLeft(Right(t.NossoNumero(), 13), 13, '0') +
            DataJuliana(t.Vencimento()) + "2";
  // The prefix is bank 399 followed by 9, the currency digit.
  return CodigoBarrasComDigito("3999" + corpo);
}

TO TRUDaBancoHSBC::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // tipo has no initial value and is read only when the lookup succeeds.
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// Not an exact inverse of CodOcorrenciaToTipo: code 16 is read as the settled type, which goes
// back as 6. A type missing from the table gives "02".
std::string TRUDaBancoHSBC::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kCodigoDoTipo, v, codigo) ? codigo : "02";
}

// Goes from type to code and from code to text, so both tables must know a type for it to have its
// own description. A code without text gives an empty string.
std::string TRUDaBancoHSBC::TipoOcorrenciaToDescricao(TO v) {
  const char* texto = tabela::Texto(kTextos, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

std::string TRUDaBancoHSBC::CodMotivoRejeicaoToDescricao(TO v, int motivo) { return MotivoRejeicao400(v, motivo); }

// Uses the same movement table as GerarRegistroTransacao400, so remittance codes are read and
// written from one source.
TO TRUDaBancoHSBC::CodOcorrenciaToTipoRemessa(int codigo) {
  return movimentos400::Tipo(codigo);
}

// Each field is start, width, value and name, and the widths must join up to 400. The sequence
// number is fixed at 000001, so this line has to be the first in the list; the details count on
// from its size.
void TRUDaBancoHSBC::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const std::string agencia = PadLeft(Digits(c.Agencia()), 4, '0');
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")(27, 1, "0", "Zero")
   (28, 4, agencia, "Agência")(32, 2, "55", "Subproduto")(34, 4, agencia, "Agência")
   (38, 7, contaComDigito(c), "Conta")(45, 2, "  ", "Brancos")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "399", "Banco")(80, 15, PadRight("HSBC", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 5, "01600", "Densidade")
   (106, 3, "BPI", "Unidade")(109, 2, "  ", "Brancos")(111, 7, "LANCV08", "Sigla do layout")
   (118, 277, Replicate(' ', 277), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Works out the values that depend on several title fields first, then writes one 400-position
// line. The fields for discount, fine or abatement and protest always keep their width, with zeros
// or blanks when the title has none.
void TRUDaBancoHSBC::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string ocorrencia = movimentos400::Codigo(t.OcorrenciaOriginal.Tipo);
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  // A discount date before 2000 counts as no date. The result goes to three places in the record,
  // at 74, 91 and 174, so they always agree.
  const bool descontoValido = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};
  const std::string dataDesconto = descontoValido ? FormatDate(t.DataDesconto, "ddmmyy") : "000000";
  const std::string instrucao1 = Trim(t.Instrucao1);
  const bool multa = t.PercentualMulta.isPositive();
  // The fine as an amount in hundredths, rounded to two places: 2% of 150.25 is 3.005, which
  // becomes 3.00 and then 300. The percentage itself is kept separately below for the instructions
  // that want a rate, 2% being "0200".
  const std::int64_t valorMulta = t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2);
  const std::string percentual = IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4);
  const std::string diasMora = IntZero(DaysBetween(t.DataMoraJuros, t.Vencimento()), 3);
  // One field of 13 positions serves both fine and abatement, so each branch must produce exactly
  // 13 characters. An abatement is written just for occurrences 04 and 05 and wins over the fine;
  // otherwise the first instruction decides the format. Instruction 16 with 2% and a date of
  // 20/03/2024 gives "200324", "0200" and three blanks.
  std::string multaAbatimento;
  if ((ocorrencia == "04" || ocorrencia == "05") && t.ValorAbatimento.isPositive())
    multaAbatimento = cents(t.ValorAbatimento, 13);
  else if ((instrucao1 == "15" || instrucao1 == "16") && multa)
    multaAbatimento = DataOuZeros(t.DataMoraJuros, "ddmmyy") + percentual + "   ";
  else if (instrucao1 == "22" && multa)
    multaAbatimento = IntZero(valorMulta, 10) + diasMora;
  else if (instrucao1 == "24" && multa)
    multaAbatimento = IntZero(valorMulta, 10) + "000";
  else if ((instrucao1 == "73" || instrucao1 == "74") && multa)
    multaAbatimento = "      " + percentual + diasMora;
  else
    multaAbatimento = Replicate('0', 13);
  // Counts the days from due date to protest date: due on the 10th and protested on the 15th of
  // one month gives 5. Without a protest date the field stays blank, not zero.
  const std::string diasProtesto =
      t.DataProtesto().isNull() ? "  " : NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  const std::string agencia = PadLeft(Digits(c.Agencia()), 4, '0');
  // Digits only, so that the cut into five and three falls right: "01310-100" gives "01310" and
  // "100".
  const std::string cep = Digits(s.CEP);

  // The starts are positions counted from 1, and each start is the previous start plus its width,
  // as in 63 + 11 = 74. Widening one field means moving all the later ones.
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 3, "102", "Identificação")(4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 1, "0", "Zero")(19, 4, agencia, "Agência")(23, 2, "55", "Subproduto")(25, 4, agencia, "Agência")
   (29, 7, contaComDigito(c), "Conta")(36, 2, "  ", "Brancos")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
   // A CNR title's number with its three check characters does not fit the eleven positions:
   // refused here rather than shifting the record.
   (63, 11, Digits(MontarCampoNossoNumero(t)), "Nosso número")(74, 6, dataDesconto, "Data do desconto")
   (80, 11, cents(t.ValorDesconto, 11), "Desconto")(91, 6, dataDesconto, "Data do desconto")
   (97, 11, cents(t.ValorDesconto, 11), "Desconto")(108, 1, "1", "Carteira")(109, 2, ocorrencia, "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "399", "Banco")(143, 5, "00000", "Agência cobradora")(148, 2, especie(t.EspecieDoc), "Espécie")
   (150, 1, "N", "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")
   (157, 2, PadLeft(t.Instrucao1, 2, '0'), "Instrução 1")(159, 2, PadLeft(t.Instrucao2, 2, '0'), "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, dataDesconto, "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, multaAbatimento, "Multa ou abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 38, PadRight(s.Logradouro + s.Numero + s.Complemento, 38), "Endereço")
   (313, 2, "  ", "Brancos")(315, 12, PadRight(s.Bairro, 12), "Bairro")
   (327, 5, PadLeft(Copy(cep, 1, 5), 5, '0'), "CEP")(332, 3, PadLeft(Copy(cep, 6, 3), 3, '0'), "Sufixo do CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 39, PadRight(s.Avalista(), 39), "Avalista")
   (391, 1, c.ResponEmissao == TRUDaResponEmissao::tbCliEmite ? " " : "S", "Emissão")
   (392, 2, diasProtesto, "Dias de protesto")(394, 1, "9", "Moeda")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // The sequence number was taken from the list size before this push, so with just the header in
  // the list the first title is 000002. Lines must be added in file order.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// There is no return statement: RecusarRemessa has to leave by an exception.
std::string TRUDaBancoHSBC::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

// Checks the bank, notes which kind of collection the file holds, then either compares the
// assignor with the configured one or, when LeCedenteRetorno is set, replaces it with the file's
// data. The CNPJ/CPF comes from the first detail, the rest from the header.
void TRUDaBancoHSBC::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // An unreadable bank column becomes -1, which can't equal Numero, so it is refused like a wrong
  // bank, before anything is stored.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string codigo = Col(h, 109, 11);
  const std::string agencia = Trim(Col(h, 28, 4));
  const std::string conta = Trim(Col(h, 38, 5));
  const std::string digitoConta = Col(h, 43, 2);
  const bool cnrHeader = Trim(Col(h, 12, 15)) == "COBRANCA CNR";
  // Kept in the object because LerDetalheRetorno400 receives one line at a time and cannot see the
  // header.
  retornoCNR_ = cnrHeader;

  // A file with nothing after its header leaves this view empty; the registration type is then 0,
  // inscricao stays empty and the CNPJ/CPF comparison is passed over.
  const std::string_view d = retorno.size() > 1 ? retorno[1] : std::string_view();
  const int tipoInscricao = static_cast<int>(StrToIntDef(Col(d, 2, 2), 0));
  // Both forms end at column 17: 11 digits from column 7, or 14 from column 4. Any other type
  // gives an empty text.
  const std::string inscricao = tipoInscricao == 11   ? Col(d, 7, 11)
                                : tipoInscricao == 14 ? fiscal::DocumentoSemMascara(Col(d, 4, 14))
                                                      : std::string();
  if (!b.LeCedenteRetorno) {
    if (!Trim(inscricao).empty() && inscricao != fiscal::DocumentoSemMascara(c.CNPJCPF()))
      throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
    const std::string codigoCedente = Digits(c.CodigoCedente);
    // The fallback values differ on purpose of the comparison: an unreadable code in the file is
    // -1 and a missing configured one is 0, so the two never match each other.
    if (StrToIntDef(codigo, -1) != StrToIntDef(codigoCedente, 0))
      throw ERUDaBoletoException("Cedente do arquivo inválido" + cauda(codigoCedente, codigo));
    // The agency is compared as text, so leading zeros count, whereas the account below is
    // compared as a number and "00123" equals "123".
    if (agencia != Digits(c.Agencia()))
      throw ERUDaBoletoException("Agencia do arquivo inválido" + cauda(Digits(c.Agencia()), agencia));
    const std::int64_t contaArquivo = StrToIntDef(conta, -1), contaCedente = StrToIntDef(c.Conta(), 0);
    if (contaArquivo != contaCedente)
      throw ERUDaBoletoException("Conta do arquivo inválido" +
                                 cauda(std::to_string(contaCedente), std::to_string(contaArquivo)));
  }
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 389, 5), 0));
  b.DataArquivo = data6(Col(h, 95, 6));
  // A CNR file gives one credit date in its header. In a CSB file each detail carries its own,
  // read in LerDetalheRetorno400.
  if (cnrHeader) b.DataCreditoLanc = data6(Col(h, 120, 6));
  // The file replaces the assignor's data only when it is read for them; a checked file
  // matched them already.
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = tipoInscricao == 11 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    // The CNPJ/CPF is replaced for a CNR file alone; a CSB file leaves the assignor's as it was.
    if (cnrHeader) c.SetCNPJCPF(inscricao);
    c.SetAgencia(agencia);
    c.AgenciaDigito.clear();
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
  }
}

// Fills the title from one detail line. retornoCNR_ selects the columns of the company's number
// and of the bank's number, and decides whether the line has a credit date.
void TRUDaBancoHSBC::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = retornoCNR_ ? Col(l, 38, 25) : Col(l, 117, 6);
  t.NumeroDocumento = Col(l, 117, 10);
  const int ocorrencia = codigo400(Col(l, 109, 2));
  // Set before the reasons are read, because their descriptions are looked up by this type.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  t.DataOcorrencia = data6(Col(l, 111, 6));
  t.SetVencimento(data6(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.SetCarteira(Col(l, 108, 1));
  t.SetNossoNumero(retornoCNR_ ? Col(l, 127, 11) : Col(l, 63, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  // These three are set to zero because no column of the line is read for them.
  t.ValorIOF = rtl::Decimal{};
  t.ValorOutrosCreditos = rtl::Decimal{};
  t.ValorOutrasDespesas = rtl::Decimal{};
  if (!retornoCNR_ && numeroNaoZero(Col(l, 83, 6))) t.DataCredito = data6(Col(l, 83, 6));

  // A code that is not a number is refused.
  std::string coluna;
  // coluna lives outside the callbacks because the first one returns a view into it. The view
  // holds until the next column is read, which overwrites the text. The second callback is true
  // for a reason that is blank or zero.
  LerMotivosBradesco400(
      ocorrencia, t,
      [&](std::size_t pos, std::size_t n) -> std::string_view { return coluna = Col(l, pos, n); },
      [](std::size_t, std::string_view m, bool) { return codigo400(std::string(m)) == 0; },
      [&](std::string_view m) {
        return CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, codigo400(std::string(m)));
      });
}

// Takes the assignor from the file header and the batch header on the second line, validates them,
// and then replaces the configured assignor if LeCedenteRetorno asks for it.
void TRUDaBancoHSBC::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (Col(h, 1, 3) != "399") throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string agencia = Trim(Col(h, 53, 5));
  const std::string conta = Trim(Col(h, 59, 12));
  const std::string digitoConta = Col(h, 71, 1);
  const std::string nome = Trim(Col(h, 73, 30));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  const std::string_view lote = retorno.size() > 1 ? retorno[1] : std::string_view();
  // Testing the first six of the eight digits is enough to tell a date from zeros or blanks:
  // 01022024 is tested as 010220.
  if (numeroNaoZero(Col(lote, 200, 6))) b.DataCreditoLanc = ParseDDMMYYYY(Col(lote, 200, 8));
  // The configured person type decides how many digits are cut out here, for the validation below.
  // Both columns end at position 33.
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pJuridica
                                    ? Right(Trim(Col(lote, 19, 15)), 14)
                                    : Right(Trim(Col(lote, 23, 11)), 11);
  ValidarDadosRetorno(agencia, conta + digitoConta, fiscal::DocumentoSemMascara(inscricao), true);
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = Col(lote, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    // Cut again instead of reusing inscricao, because the person type was just taken from the file
    // and may differ from the one used above.
    c.SetCNPJCPF(c.TipoInscricao == TRUDaPessoaCedente::pFisica ? Right(Trim(Col(lote, 23, 11)), 11)
                                                                   : Right(Trim(Col(lote, 19, 15)), 14));
    c.SetAgencia(agencia);
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
    // For this layout the assignor code is the account followed by its digit, the same joined text
    // that was validated.
    c.CodigoCedente = conta + digitoConta;
  }
}

void TRUDaBancoHSBC::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Trim(Col(l, 59, 15));
  t.NumeroDocumento = Col(l, 59, 15);
  // An unreadable code becomes 0 and so the "other occurrences" type, while the 400 detail stops
  // on it. The loop below needs this type for its descriptions.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  t.SetCarteira(Col(l, 58, 1));
  t.SetNossoNumero(Col(l, 38, 13));
  t.CodigoLiquidacao = Col(l, 214, 10);
  // Ten columns hold up to five reasons of two characters, at 214, 216, 218, 220 and 222. Blank
  // pairs are skipped, so the two lists grow together and stay matched by index.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string m = Col(l, pos, 2);
    if (Trim(m).empty()) continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
  const int banco = static_cast<int>(StrToIntDef(Col(l, 97, 3), -1));
  // A bank column of zero stands for this bank; an unreadable one stays -1.
  t.Liquidacao.Banco = banco == 0 ? 399 : banco;
  t.Liquidacao.Agencia = Col(l, 100, 5);
  t.Liquidacao.Origem.clear();
  t.Liquidacao.FormaPagto.clear();
}

// Completes the title begun by segment T with dates and amounts. Segments other than "U" are
// ignored, and an unfilled date leaves the title's value untouched.
void TRUDaBancoHSBC::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  if (segmento == "U") {
    if (numeroNaoZero(Col(l, 138, 6))) t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    if (numeroNaoZero(Col(l, 146, 6))) t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
    LerValoresSegmentoU(l, t, true, ValorCentavos);
  }
}

}  // namespace boleto
