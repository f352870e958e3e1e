/*
 * Composes the bank's our-number, barcode and printed fields, writes the CNAB 400 remittance and
 * reads the CNAB 400 return. A remittance is built in order, header, titles, trailer, because each
 * record after the header takes its sequence number from the size of the list so far. In a return,
 * the occurrence code becomes a type first, and that type then selects the table that explains the
 * reason. Occurrence and reason tables exist for both layouts, and LayoutRemessa picks between
 * them, for returns as well. The our-number routine feeds the check digit, the printed field and
 * the remittance, so a change to it reaches all three.
 */
#include "boleto/banks/RUDaBancoCecred.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosFebraban240.h"
#include "boleto/banks/RUDaCodigosConvenio400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Gives the amount in cents with n digits, a half cent going to the even side: 0.125 with n = 13
// is 0000000000012.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Each type appears once in this table, which keeps the way back from type to code unambiguous; a
// second row with the same type would break that. The texts carry their own code as a prefix, so
// callers add none.
constexpr tabela::Ocorrencia kRetorno240[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidação"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, TO::toRetornoBaixado, "09-Baixa"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Confirmação Recebimento Instrução de Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, TO::toRetornoVencimentoAlterado, "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Remessa a Cartório (Aponte em Cartório)"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado (Baixa por Ter Sido Protestado)"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, TO::toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado, "42-Confirmação da alteração dos dados do Sacado"},
    {46, TO::toRetornoProtestoOuSustacaoEstornado, "46-Instrução para cancelar protesto confirmada"},
    {92, TO::toRetornoEntradaNegativacaoRejeitada, "92-Inconsistência Negativação Serasa"},
    {93, TO::toRetornoInclusaoNegativacao, "93-Inclusão Negativação via Serasa"},
    {94, TO::toRetornoExclusaoNegativacao, "94-Exclusão Negativação Serasa"},
};

// The same number may stand for another type than in the 240 table: 14 is
// toRetornoVencimentoAlterado there and toRetornoRecebimentoInstrucaoAlterarVencimento here. Code
// that tests types after a return has to allow for both.
constexpr tabela::Ocorrencia kRetorno400[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Confirmação de entrada de título"},
    {3, TO::toRetornoComandoRecusado, "03-Comando recusado (Motivo indicado na posição 087/088)"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação de recebimento da instrução de desconto"},
    {9, TO::toRetornoBaixado, "09-Baixa de Título"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoRecebimentoInstrucaoAlterarVencimento, "14-Alteração de Vencimento do título"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoConfirmacaoAlteracaoJurosMora, "16-Confirmação de alteração de juros de mora"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação após Baixa ou Liquidação de título não registrado"},
    {19, TO::toRetornoConfInstrucaoProtesto, "19-Confirmação de recebimento de instruções para protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Indicação de encaminhamento a cartório"},
    {24, TO::toRetornoConfInstrucaoSustarProtesto, "24-Sustar Protesto"},
    {25, TO::toRetornoProtestado, "25-Protestado e baixado"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução rejeitada"},
    {28, TO::toRetornoDebitoTarifas, "28–Débito de tarifas/custas"},
};

// Reasons are split by occurrence because their numbers overlap: 9 is an invalid due date among
// the refusals and a settlement at the notary's office among the settlements.
constexpr tabela::CodigoTexto kBaixa400[] = {
    {0, "00-Solicitada pelo cliente"}, {15, "15-Protestado"}, {90, "90-Baixa automática"}};
constexpr tabela::CodigoTexto kRecusa400[] = {{1, "01-Identificação inválida"},
                                              {4, "04-Valor do desconto inválido"},
                                              {5, "05-Espécie de título inválida para carteira"},
                                              {8, "08-Valor do título/apólice inválido"},
                                              {9, "09-Data de vencimento inválida"},
                                              {18, "18-Endereço do sacado não localizado ou incompleto"},
                                              {24, "24-Valor do abatimento inválido"},
                                              {27, "27-Nome do sacado/cedente inválido ou não informado"},
                                              {28, "28-Data do novo vencimento inválida"},
                                              {30, "30-Registro de título já liquidado"},
                                              {36, "36-Dias para fichamento de protesto inválido"},
                                              {37, "37-Data de emissão do título inválida"},
                                              {38, "38-Data do vencimento anterior a data da emissão do título"},
                                              {39, "39-Comando de alteração indevido para a carteira"},
                                              {41, "41-Abatimento não permitido"},
                                              {42, "42-CEP/UF inválido/não compatíveis (ECT)"},
                                              {52, "52-Abatimento igual ou maior que o valor do título"},
                                              {68, "68-Código/Data/Percentual de multa inválido"},
                                              {69, "69-Valor/Percentual de juros inválido"},
                                              {80, "80-Nosso número inválido"},
                                              {81, "81-Data para concessão do desconto inválida"},
                                              {82, "82-CEP do sacado inválido"},
                                              {84, "84-Título não localizado na existencia"},
                                              {99, "99-Outros motivos"}};
constexpr tabela::CodigoTexto kLiquidacao400[] = {{1, "01-Liquidação normal"}, {9, "09-Liquidação em cartório"}};
// Reason 0 is a real entry here and among the write-offs, so zero must not be treated as the lack
// of a reason.
constexpr tabela::CodigoTexto kEntrada400[] = {{0, "00-Por meio magnético"}, {50, "50-Sacado DDA"}};

// Looks at the remittance layout even when a return is being read, so LayoutRemessa must match the
// file before its occurrences are decoded.
bool c240(const TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

// The lookups signal an unknown code with a null pointer, which must not reach the std::string
// constructor; the default takes its place.
std::string ouPadrao(const char* texto, const char* padrao) { return texto != nullptr ? texto : padrao; }

// A digit text as a number written without leading zeros; no digits at all is refused
// as the integer it should have been.
std::string numero(const std::string& s) { return std::to_string(StrToInt(Digits(s))); }

}  // namespace

// The greatest length of our number, 17, is the sum of the two parts FormatarNossoNumero joins, 8
// for the account with its digit and 9 for the title. Numero is kept as 85 and gains its leading
// zero where it is written, with IntZero(Numero, 3).
TRUDaBancoCecred::TRUDaBancoCecred(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 1;
  Nome = "AILOS";
  Numero = 85;
  TamanhoMaximoNossoNum = 17;
  TamanhoConta = 8;
  TamanhoAgencia = 4;
  TamanhoCarteira = 2;
  LayoutVersaoArquivo = 87;
  LayoutVersaoLote = 45;
}

// Resets the base counters and then the two kept by this class, so that totals of one remittance
// do not run on into the next.
void TRUDaBancoCecred::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fValorTotalDocs = rtl::Decimal();
  fCountRegR = 0;
}

std::string TRUDaBancoCecred::GetLocalPagamento() { return "Pagar preferencialmente nas cooperativas do Sistema Ailos."; }

// The empty override means this class demands no account digit. The CNAB 400 records then carry a
// space in that column, and our number is formed from the account alone.
void TRUDaBancoCecred::EhObrigatorioContaDV() {}

// Protest counted in calendar days and in business days share code 1; a value with no case here
// gives 3, which DefineDataProtestoNegativacao treats as neither protest nor negative listing.
std::string TRUDaBancoCecred::CodigoNegativacaoProtesto(const TRUDaTitulo& t) {
  switch (t.Adicionais().CodigoNegativacao) {
    case TRUDaCodigoNegativacao::cnProtestarCorrido:
    case TRUDaCodigoNegativacao::cnProtestarUteis: return "1";
    case TRUDaCodigoNegativacao::cnNegativar: return "2";
    default: return "3";
  }
}

// Leaves its result in two members that describe the last title passed in, so it must run for each
// title before they are read.
void TRUDaBancoCecred::DefineDataProtestoNegativacao(const TRUDaTitulo& t) {
  const std::string codigo = CodigoNegativacaoProtesto(t);
  if (codigo == "1") {
    fDataProtestoNegativacao = t.DataProtesto();
    fDiasProtestoNegativacao = std::to_string(t.DiasDeProtesto());
  } else if (codigo == "2") {
    fDataProtestoNegativacao = t.DataNegativacao();
    fDiasProtestoNegativacao = std::to_string(t.DiasDeNegativacao());
  } else {
    // The date is cleared explicitly; otherwise the one from the title before would remain.
    fDataProtestoNegativacao = {};
    fDiasProtestoNegativacao = "3";
  }
}

// The length is the same for every wallet and agreement. The account is demanded here because our
// number begins with it.
int TRUDaBancoCecred::CalcularTamMaximoNossoNumero(const std::string&, const std::string&, const std::string&) {
  if (Cedente().Conta().empty()) throw ERUDaBoletoException("Banco Cecred requer que a Conta seja informada.");
  return 17;
}

// Account and digit are joined and padded to 8, then the title's number to 9. Account 12345 with
// digit 6 and title 42 give 00123456 and 000000042, hence 00123456000000042. Either part without
// any digit raises an error instead of becoming zeros.
std::string TRUDaBancoCecred::FormatarNossoNumero(const TRUDaTitulo& t) const {
  const TRUDaCedente& c = Cedente();
  return PadLeft(numero(c.Conta() + c.ContaDigito), 8, '0') + PadLeft(numero(t.NossoNumero()), 9, '0');
}

std::string TRUDaBancoCecred::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // The calculator is a member that keeps its settings between calls, so the defaults are loaded
  // first and the two multipliers set after them. In the reverse order the defaults could replace
  // them.
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 2;
  Modulo.MultiplicadorInicial = 9;
  Modulo.Documento = FormatarNossoNumero(t);
  Modulo.Calcular();
  // The remainder itself is the digit; 10 is written 1.
  return Modulo.ModuloFinal == 10 ? "1" : std::to_string(Modulo.ModuloFinal);
}

// The printed field is the 17 digits alone, with no check digit after them.
std::string TRUDaBancoCecred::MontarCampoNossoNumero(TRUDaTitulo& t) { return FormatarNossoNumero(t); }

std::string TRUDaBancoCecred::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  // The account is printed as a number, so its leading zeros go: agency 0101-2 and account
  // 0012345-6 read 0101-2/12345-6. An account that is not a plain number prints as 0.
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + std::to_string(StrToIntDef(c.Conta(), 0)) + "-" + c.ContaDigito;
}

std::string TRUDaBancoCecred::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The free field has 25 places: agreement 6, account with digit 8, title 9 and wallet 2.
  // Agreement 101004, account 12345-6, title 42 and wallet 1 give 101004, 00123456, 000000042 and
  // 10, the wallet being filled on the right. Unlike in FormatarNossoNumero, a part without digits
  // becomes zeros and raises nothing.
  const std::string livre = IntZero(StrToIntDef(Digits(c.Convenio), 0), 6) +
                            IntZero(StrToIntDef(Digits(c.Conta() + c.ContaDigito), 0), 8) +
                            IntZero(StrToIntDef(Digits(t.NossoNumero()), 0), 9) + PadRight(t.Carteira(), 2, '0');
  // Bank 3, currency 1, due factor 4, value 10 and free field 25 make 43 digits; the check digit
  // brings the barcode to its 44.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               livre);
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoCecred::CodOcorrenciaToTipo(int codigo) {
  // Left without a value on purpose of the lookup: it is read only when the lookup reports a
  // match, and a code outside the table becomes toRetornoOutrasOcorrencias.
  TO tipo;
  const bool achou =
      c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo);
  return achou ? tipo : TO::toRetornoOutrasOcorrencias;
}

// The answer depends on the active layout. toRetornoProtestado has code 25 under CNAB 400 and
// gives an empty text under CNAB 240, where 25 belongs to toRetornoBaixaPorProtesto.
std::string TRUDaBancoCecred::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  return {};
}

std::string TRUDaBancoCecred::TipoOcorrenciaToDescricao(TO v) {
  // Goes from type to code and from code to text within the same layout's table. A type that table
  // lacks stops here with an empty description.
  const std::string codigo = TipoOcorrenciaToCod(v);
  if (codigo.empty()) return {};
  const int n = static_cast<int>(StrToIntDef(codigo, 0));
  return ouPadrao(c240(RUDaBoleto()) ? tabela::Texto(kRetorno240, n) : tabela::Texto(kRetorno400, n), "");
}

TO TRUDaBancoCecred::CodOcorrenciaToTipoRemessa(int codigo) {
  // Code 1 has no case and reaches toRemessaRegistrar through the default, as does every code not
  // listed, so an unknown instruction reads as a new title.
  switch (codigo) {
    case 2: return TO::toRemessaBaixar;
    case 4: return TO::toRemessaConcederAbatimento;
    case 5: return TO::toRemessaCancelarAbatimento;
    case 6: return TO::toRemessaAlterarVencimento;
    case 7: return TO::toRemessaAlterarControleParticipante;
    case 8: return TO::toRemessaAlterarNumeroControle;
    case 9: return TO::toRemessaProtestar;
    case 10: return TO::toRemessaCancelarInstrucaoProtestoBaixa;
    case 11: return TO::toRemessaDispensarJuros;
    case 12: return TO::toRemessaAlterarNomeEnderecoSacado;
    case 31: return TO::toRemessaOutrasOcorrencias;
    case 32: return TO::toRemessaCancelarDesconto;
    default: return TO::toRemessaRegistrar;
  }
}

// The occurrence type chooses the table before the number is looked at, so a caller must have
// decoded the occurrence first. Types with no case give an empty text, which differs from the "não
// mapeado" texts for an unknown reason of a known type.
std::string TRUDaBancoCecred::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  if (c240(RUDaBoleto())) {
    switch (v) {
      case TO::toRetornoInstrucaoRejeitada:
      case TO::toRetornoRegistroConfirmado:
      case TO::toRetornoRegistroRecusado: {
        // The bank's own wording where it differs from the common list.
        const char* texto = motivo == 13   ? "Identificação da Emissão do Boleto Inválida"
                            : motivo == 94 ? "Código da Carteira inválido para envio e-mail."
                            : motivo <= 95 ? motivos::MotivoFebraban240(motivo)
                                           : nullptr;
        // A null text comes either from a gap in the common list or from a reason above 95, which
        // is not looked up there at all.
        if (texto == nullptr) return "Ocorrencia(02,03,26)- retorno não mapeado";
        // The text has no number of its own on this path, so it is added in two places: reason 13
        // reads "13-Identificação da Emissão do Boleto Inválida".
        return IntZero(motivo, 2) + "-" + texto;
      }
      case TO::toRetornoDebitoTarifas: return ouPadrao(TarifaFebraban240(motivo), "Tarifas, retorno não mapeado");
      case TO::toRetornoBaixado:
      case TO::toRetornoLiquidado:
      case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
        return ouPadrao(LiquidacaoFebraban240(motivo), "Liquidado, retorno não mapeado");
      default: return {};
    }
  }
  // From here on the layout is CNAB 400, whose table texts already hold their number. Reason 9
  // reads "09-Data de vencimento inválida" for a refused command and "09-Liquidação em cartório"
  // for a settlement.
  switch (v) {
    case TO::toRetornoBaixado: return ouPadrao(tabela::Texto(kBaixa400, motivo), "Baixado, Motivo não mapeado");
    case TO::toRetornoComandoRecusado: return ouPadrao(tabela::Texto(kRecusa400, motivo), "Recusado, Motivo não mapeado");
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoEmCartorio:
      return ouPadrao(tabela::Texto(kLiquidacao400, motivo), "Liquidado, retorno não mapeado");
    case TO::toRetornoRegistroConfirmado:
      return ouPadrao(tabela::Texto(kEntrada400, motivo), "Confirmado, retorno não mapeado");
    default: return {};
  }
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoCecred::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // The sequence number is fixed at 000001, so this record has to be the first in the list. Number
  // and name of the bank share one field, 085AILOS filled with spaces to 18. Agency, account and
  // agreement without digits are written as zeros.
  r(1, 19, "01REMESSA01COBRANCA", "Identificação")(20, 7, Replicate(' ', 7), "Brancos")
   (27, 4, IntZero(StrToIntDef(Digits(c.Agencia()), 0), 4), "Agência")(31, 1, PadRight(c.AgenciaDigito, 1), "Dígito")
   (32, 8, IntZero(StrToIntDef(Digits(c.Conta()), 0), 8), "Conta")(40, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
   (41, 6, "000000", "Zeros")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 18, PadRight(IntZero(Numero, 3) + Nome, 18), "Banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 7, IntZero(numeroRemessa, 7), "Número da remessa")(108, 22, Replicate(' ', 22), "Brancos")
   (130, 7, IntZero(StrToIntDef(Digits(c.Convenio), 0), 7), "Convênio")(137, 258, Replicate(' ', 258), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Adds one record 7 for the title and, when there is a fine, a record 5 right behind it.
void TRUDaBancoCecred::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string mov = convenio400::CodigoMovimento(t.OcorrenciaOriginal.Tipo);
  std::string instrucao = "00", dias = "  ";
  // Protest applies only to movements 01 and 09, and only with a date later than the due date: due
  // on 10/03 and protest on 15/03 give instruction 06 and a term of 5. Movement 02 gets 44 and
  // leaves the days blank; in other cases the instruction stays 00.
  if ((mov == "01" || mov == "09") && DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento()) {
    instrucao = "06";
    dias = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  } else if (mov == "02") {
    instrucao = "44";
  }
  // The wallet must be a number, since StrToInt has no default to fall back on. It is compared as
  // a number but written further down as it stands, so its text must also fill the two columns.
  const std::int64_t carteira = StrToInt(t.Carteira());
  std::string caracteristica = Replicate(' ', 5);
  // Only wallets 11 and 17 carry a characteristic; for others, and for a kind of title without a
  // case, the five columns stay blank.
  if (carteira == 11 || carteira == 17) {
    switch (t.CaracTitulo) {
      case TRUDaCaracTitulo::tcVinculada: caracteristica = "02VIN"; break;
      case TRUDaCaracTitulo::tcDescontada: caracteristica = "04DSC"; break;
      case TRUDaCaracTitulo::tcVendor: caracteristica = "08VDR"; break;
      default: break;
    }
  }
  const std::string pagador = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                              : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                   : "00";
  // The record's own position, taken before anything is pushed: with just the header in the list,
  // the first title gets 000002.
  const std::string sequencial = IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6);

  TRegistroCNAB r("detalhe tipo 7", &t);
  // The bank's share of our number goes in whole, account and title, at column 64, the same place
  // the return is read from. Only the first line of Mensagem is sent; an empty list gives blanks.
  r(1, 1, "7", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 4, IntZero(StrToIntDef(Digits(c.Agencia()), 0), 4), "Agência")(22, 1, PadRight(c.AgenciaDigito, 1), "Dígito")
   (23, 8, IntZero(StrToIntDef(Digits(c.Conta()), 0), 8), "Conta")(31, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
   (32, 7, PadLeft(Digits(c.Convenio), 7, '0'), "Convênio")(39, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (64, 17, PadLeft(FormatarNossoNumero(t), 17, '0'), "Nosso número")(81, 4, "0000", "Zeros")
   (85, 7, Replicate(' ', 7), "Brancos")(92, 3, IntZero(StrToIntDef(Trim(c.Modalidade), 0), 3), "Variação")
   (95, 7, "0000000", "Zeros")(102, 5, caracteristica, "Característica")(107, 2, t.Carteira(), "Carteira")
   (109, 2, mov, "Comando")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "085", "Banco")(143, 4, "0000", "Agência cobradora")(147, 1, " ", "Branco")
   (148, 2, convenio400::CodigoEspecie(t.EspecieDoc), "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 2, instrucao, "Instrução")
   (159, 2, "00", "Instrução 2")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, Replicate('0', 13), "Zeros")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pagador, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 37, PadRight(s.NomeSacado, 37), "Nome")(272, 3, "   ", "Brancos")
   (275, 40, PadRight(Trim(s.Logradouro) + ", " + Trim(s.Numero), 40), "Endereço")
   (315, 12, PadRight(Trim(s.Bairro), 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(Trim(s.Cidade), 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 40, PadRight(t.Mensagem.empty() ? std::string() : t.Mensagem[0], 40), "Mensagem")
   (392, 2, dias, "Dias de protesto")(394, 1, " ", "Branco")(395, 6, sequencial, "Sequencial");
  const std::string detalhe = MaiusculasAcentuadasDoRegistro(r.Texto(400));
  // The fine's record is kept aside until it is finished, so an error in building it leaves the
  // list without half a title.
  std::string multa;
  if (t.PercentualMulta.isPositive()) {
    // The fine starts on the interest date; no date is written as zeros.
    TRegistroCNAB m("registro de multa", &t);
    // The detail record is not in the list yet, so the fine stands two places after the present
    // size: 000003 when the title took 000002. The percentage has two decimals, so 2.00 is written
    // 000000000200.
    m(1, 1, "5", "Identificação")(2, 2, "99", "Tipo de serviço")(4, 1, "2", "Código da multa")
     (5, 6, DataOuZeros(t.DataMoraJuros, "ddmmyy"), "Data da multa")
     (11, 12, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 12), "Percentual da multa")
     (23, 372, Replicate(' ', 372), "Brancos")
     (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 2, 6), "Sequencial");
    multa = MaiusculasAcentuadasDoRegistro(m.Texto(400));
  }
  // The fine must follow its title directly, both because it has no title number of its own and
  // because the two sequence numbers were worked out in this order.
  remessa.push_back(detalhe);
  if (!multa.empty()) remessa.push_back(multa);
}

void TRUDaBancoCecred::GerarRegistroTrailler400(TStringList& remessa) {
  // 1 + 393 + 6 makes the 400 columns. After a header, one title and its fine the list has 3
  // entries, so the trailer is numbered 000004.
  remessa.push_back("9" + Replicate(' ', 393) + IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6));
}


// Checks that the file belongs to this bank, takes its date and number, and may then replace the
// assignor's data with those of the file.
void TRUDaBancoCecred::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The bank's number sits in column 77, where the remittance header also writes it. A blank or
  // non-numeric field becomes -1 and is refused.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string agencia = Trim(Col(h, 27, 4));
  const std::string conta = Trim(Col(h, 32, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 41, 6), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // Must come before the block below, which can overwrite the agency and account already
  // configured.
  ValidarDadosRetorno(agencia, conta);
  // The assignor is changed only when the caller asked for it. Agency, account, both digits and
  // name come from the columns where the remittance header puts them.
  if (b.LeCedenteRetorno) {
    c.Nome = Trim(Col(h, 47, 30));
    c.SetAgencia(agencia);
    c.AgenciaDigito = Col(h, 31, 1);
    c.SetConta(conta);
    c.ContaDigito = Col(h, 40, 1);
    c.CodigoCedente = Col(h, 41, 6);
  }
}

// Titles come in records 7 only.
bool TRUDaBancoCecred::EhDetalheRetorno400(char tipo) const { return tipo == '7'; }

// Fills the title from one record 7. The layout in force must be CNAB 400, since the occurrence
// code is decoded through the table that LayoutRemessa selects.
void TRUDaBancoCecred::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 39, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  const std::string codigo = Col(l, 109, 2);
  const std::int64_t ocorrencia = StrToIntDef(codigo, 0);
  // Set before the descriptions below, which are looked up by this type. A code that is not a
  // number counts as 0 and becomes toRetornoOutrasOcorrencias.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(ocorrencia));
  if (ocorrencia == 5 || ocorrencia == 6 || ocorrencia == 7 || ocorrencia == 8 || ocorrencia == 15 ||
      ocorrencia == 46) {
    // The code kept here is that of the occurrence, not of the reason: 06 is stored with
    // "06-Liquidação Normal".
    t.CodigoLiquidacao = codigo;
    t.CodigoLiquidacaoDescricao = TipoOcorrenciaToDescricao(t.OcorrenciaOriginal.Tipo);
  }
  // The reason in columns 87 and 88 is read only for occurrences 2 to 10. Occurrence 03 with
  // reason 80 gives type toRetornoComandoRecusado and then "80-Nosso número inválido". Here the
  // reason has to be numeric, as StrToInt offers no default.
  if (ocorrencia >= 2 && ocorrencia <= 10) {
    t.MotivoRejeicaoComando.push_back(Col(l, 87, 2));
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToInt(Col(l, 87, 2)))));
  }
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  // Amounts come in cents without a separator: 0000000012345 is 123.45. They overwrite what the
  // title held, zeros included.
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorRecebido = ValorCentavos(l, 306, 13);
  // Takes all 17 places, the account's 8 and the title's 9, just as the remittance writes them.
  t.SetNossoNumero(Col(l, 64, 17));
  t.SetCarteira(Col(l, 107, 2));
  // This charge has 7 columns where the other amounts have 13; it ends at column 188, right before
  // the other expenses.
  t.ValorDespesaCobranca = ValorCentavos(l, 182, 7);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  // Zeros or blanks mean no credit date was given, and the title keeps the one it has.
  if (StrToIntDef(Col(l, 176, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 176, 6));
}

}  // namespace boleto
