/*
 * Writes CNAB 400 remittance details and their message records, builds the bar code's free field
 * and the printed number and assignor fields, and translates movement codes in both directions.
 * One method decides the title's number and check digit for the detail, the message record and the
 * bar code, so the three agree. Two tables drive the translation, with a fallback for what they do
 * not list. The agency size is shared state: five positions normally, four while a return is being
 * read, then five again. A CNAB 240 header is refused.
 */
#include "boleto/banks/RUDaBancoAlfa.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Whole cents, ties to the even neighbour, zero-filled to `n`: 12.50 in 10 positions is
// 0000001250.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// A text read as a whole number (0 when it is not one), zero-padded and cut to `n`.
std::string numero(const std::string& s, std::size_t n) { return IntZero(StrToIntDef(s, 0), n); }

// Each row holds the code, the movement type and the text shown for it. The table is searched by
// code when reading and by type when converting back, so a code or a type must not appear twice or
// one of the searches becomes ambiguous.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidação normal"},
    {7, TO::toRetornoLiquidadoPorConta, "07-Liquidação por conta"},
    {9, TO::toRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado conforme instruções da Agência"},
    {11, TO::toRetornoTituloEmSer, "11-Em Ser – Arquivo de títulos pendentes"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoTituloPagoEmCheque, "16-Título Pago em Cheque – Vinculado"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após baixa ou Título não registrado"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoTituloPagamentoCancelado, "22-Título Com Pagamento Cancelado"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada rejeitada por CEP Irregular"},
    {27, TO::toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {32, TO::toRetornoInstrucaoRejeitada, "32-Instrução Rejeitada"},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, TO::toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção Carteira"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
    {68, TO::toRetornoAcertoDadosRateioCredito, "68-Acerto dos dados do rateio de Crédito"},
    {69, TO::toRetornoCancelamentoDadosRateio, "69-Cancelamento dos dados do rateio"},
};

// Code 1 has no row because it is the fallback: a type missing here is sent as "01", and a code
// missing here is read as toRemessaRegistrar. Code 31 also matters to InstrucoesProtestoBaixa,
// which skips the write-off check for it.
constexpr tabela::CodigoTipo kRemessa[] = {{2, TO::toRemessaBaixar},
                                           {4, TO::toRemessaConcederAbatimento},
                                           {5, TO::toRemessaCancelarAbatimento},
                                           {6, TO::toRemessaAlterarVencimento},
                                           {7, TO::toRemessaAlterarExclusivoCliente},
                                           {8, TO::toRemessaAlterarNumeroTituloBeneficiario},
                                           {9, TO::toRemessaProtestar},
                                           {10, TO::toRemessaNaoProtestar},
                                           {18, TO::toRemessaSustarProtestoBaixarTitulo},
                                           {19, TO::toRemessaSustarProtestoManterCarteira},
                                           {31, TO::toRemessaAlterarOutrosDados}};

// Days from the due date to `data` for a two-digit field: a longer term is refused
// naming the field rather than cut to its first digits.
void conferirDias(const TRUDaTitulo& t, const rtl::Date& data, const char* campo) {
  // An unset date, or one on or before the due date, passes without a check. For a title due on 1
  // January 2025, 10 April is 99 days and is accepted, while 11 April is 100 and throws.
  if (DaySerial(data) > 0 && data > t.Vencimento() && DaysBetween(t.Vencimento(), data) > 99)
    throw ERUDaBoletoException(std::string(campo) + " acima de 99 dias no título " + t.NumeroDocumento);
}
}  // namespace

TRUDaBancoAlfa::TRUDaBancoAlfa(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 2;
  Nome = "BANCO ALFA S.A.";
  Numero = 25;
  // This length is also the padding width of the number in the check digit text and in the
  // remittance, where the field at 71 has exactly 11 positions.
  TamanhoMaximoNossoNum = 11;
  // A starting value: LerRetorno400 lowers it to 4 during a reading and
  // DefineTamanhoAgenciaRemessa brings it back to 5. Keep the two fives equal.
  TamanhoAgencia = 5;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  CodParametroMovimento = "32";
  ModuloMultiplicadorInicial = 0;
  ModuloMultiplicadorFinal = 7;
}

std::string TRUDaBancoAlfa::GetLocalPagamento() { return "Pagável em qualquer Banco, mesmo após o vencimento."; }

// Gives the text the check digit is computed on: the wallet followed by the number in 11
// positions. Wallets 11, 21, 31 and 41 count as 00, so number 123 gives 0000000000123 in wallet 11
// but 0900000000123 in wallet 09. The wallet is compared as typed, without trimming.
std::string TRUDaBancoAlfa::DoctoDigitoNossoNumero(const TRUDaTitulo& t) {
  const std::string c = t.Carteira();
  const std::string numero = PadLeft(t.NossoNumero(), static_cast<std::size_t>(TamanhoMaximoNossoNum), '0');
  return (c == "11" || c == "21" || c == "31" || c == "41" ? std::string("00") : c) + numero;
}

// Turns the remainder left in Modulo into one digit, so the calculation must have run before.
// Remainders 2 to 10 give 9 down to 1, for example 4 gives 7. Remainders 0 and 1 would give 11 and
// 10, two characters in a one-position field, and so become 0.
std::string TRUDaBancoAlfa::TextoDigitoFinal() {
  const int r = Modulo.ModuloFinal;
  return r <= 1 ? "0" : std::to_string(11 - r);
}

void TRUDaBancoAlfa::NossoNumeroEDigitoRemessa(std::string& nossoNumero, std::string& digito, const TRUDaTitulo& t) {
  // When the bank issues the boleto, number and digit go out as zeros, whatever the title holds.
  if (Cedente().ResponEmissao == TRUDaResponEmissao::tbBancoEmite) {
    const int n = CalcularTamMaximoNossoNumero(t.Carteira(), t.NossoNumero(), "");
    // A negative length would turn into a huge size in the cast, hence the lower bound of zero.
    nossoNumero = std::string(static_cast<std::size_t>(std::max(n, 0)), '0');
    digito = "0";
    return;
  }
  // The number is padded to its full length before use, so 123 becomes 00000000123; the digit
  // comes from the same title and wallet.
  nossoNumero = PadLeft(t.NossoNumero(), static_cast<std::size_t>(TamanhoMaximoNossoNum), '0');
  digito = CalcularDigitoVerificador(t);
}

// The number goes through the same method as the remittance, so the bar code also carries zeros
// when the bank issues. It arrives in 11 positions and is written in 10: 00000000123 becomes
// 0000000123.
std::string TRUDaBancoAlfa::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  return numero(c.Agencia(), 4) + numero(t.Carteira(), 2) + numero(nossoNumero, 10) + digito +
         PadLeft(Right(c.Conta(), 7) + c.ContaDigito, 7, '0') + "0";
}

std::string TRUDaBancoAlfa::MontarCampoNossoNumero(TRUDaTitulo& t) {
  // Separators are removed first, because a text that is not a whole number would be read as 0.
  // The number 123 prints as 0000000123, a hyphen and the digit. The digit here is computed from
  // the title even when the bank issues the boleto.
  return numero(Digits(t.NossoNumero()), 10) + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoAlfa::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  // Agency 123 and account 4567 with digit 8 print as 0123/00045678.
  return numero(c.Agencia(), 4) + "/" + numero(Digits(c.Conta()), 7) + c.ContaDigito;
}

// These codes belong to this bank: RC is 03 here and 05 in the ABC Brasil table, so the lists
// cannot be shared. Spaces around the kind are ignored, and an unlisted or empty kind becomes 99.
std::string TRUDaBancoAlfa::DefineEspecieDoc(const TRUDaTitulo& t) {
  const std::string e = Trim(t.EspecieDoc);
  if (e == "DM") return "01";
  if (e == "NP") return "02";
  if (e == "RC") return "03";
  if (e == "NS") return "04";
  if (e == "CH") return "05";
  return "99";
}

// Adds a length check in front of the base method and changes nothing in its result. If the base
// changes which date it uses, the conditions here must follow, or the check would look at the
// wrong term.
std::string TRUDaBancoAlfa::InstrucoesProtestoBaixa(const TRUDaTitulo& t) {
  // The same order as the base: the protest term first, then the write-off term when no
  // protest is asked for and the movement is not a change of other data.
  if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento())
    conferirDias(t, t.DataProtesto(), "Dias de protesto");
  else if (TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo) != "31")
    conferirDias(t, t.DataBaixa, "Dias para baixa");
  // Reached when the checked term fits in two digits, since conferirDias throws otherwise.
  return TRUDaBancoClass::InstrucoesProtestoBaixa(t);
}

// Sets the size besides returning it. LerRetorno400 depends on that side effect to undo its
// temporary value.
int TRUDaBancoAlfa::DefineTamanhoAgenciaRemessa() {
  TamanhoAgencia = 5;
  return TamanhoAgencia;
}

TO TRUDaBancoAlfa::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // `tipo` has no value until the lookup succeeds, so it is read on that branch alone.
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoAlfa::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  // A type without a row is reported as "02".
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

std::string TRUDaBancoAlfa::TipoOcorrenciaToDescricao(TO v) {
  // Goes from type to code and from code to text: toRetornoLiquidado gives "06", then 6, then
  // "06-Liquidação normal". The null test is needed because a std::string cannot be built from a
  // null pointer.
  const char* texto = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

std::string TRUDaBancoAlfa::CodMotivoRejeicaoToDescricao(TO v, int motivo) { return MotivoRejeicaoAlfa(v, motivo); }

std::string TRUDaBancoAlfa::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  // A code that is not a number is in no list: named as it came.
  if (!IsInteger(Trim(motivo))) return Trim(motivo) + " - Outros Motivos";
  // Leading zeros are dropped on the way to the numeric overload, so "08" is looked up as 8.
  return CodMotivoRejeicaoToDescricao(v, static_cast<int>(StrToIntDef(motivo, 0)));
}

TO TRUDaBancoAlfa::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // Mirrors TipoOcorrenciaToCodRemessa: registration is sent as "01", and 1, being absent from the
  // table, comes back as registration.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

std::string TRUDaBancoAlfa::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  return tabela::Codigo(kRemessa, v, codigo) ? codigo : "01";
}

// There is no return statement, so RecusarRemessa must leave by an exception.
std::string TRUDaBancoAlfa::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

void TRUDaBancoAlfa::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nossoNumero, digito;
  // Taken once, before the record is built, so the number at 71 and the digit at 82 belong to the
  // same decision.
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  const std::string endereco = s.Logradouro + " " + s.Numero + " " + s.Complemento;

  TRegistroCNAB r("detalhe tipo 1", &t);
  // All fields are evaluated before the record is pushed. A protest or write-off term that is too
  // long throws from the field at 157 and leaves the list without this title, and the sequential
  // number at 395 still sees the list without this record. std::as_const makes the discount per
  // day be read through the const version of Adicionais.
  r(1, 1, "1", "Identificação")(2, 19, Replicate(' ', 19), "Brancos")(21, 1, "0", "Zero")
   (22, 3, numero(Trim(t.Carteira()), 3), "Carteira")(25, 5, numero(Digits(c.Agencia()), 5), "Agência")
   (30, 7, numero(Digits(c.Conta()), 7), "Conta")(37, 1, PadLeft(Trim(c.ContaDigito), 1, '0'), "Dígito da conta")
   (38, 25, PadRight(t.SeuNumero, 25), "Seu número")(63, 3, IntZero(Numero, 3), "Banco")(66, 5, "00000", "Zeros")
   (71, 11, nossoNumero, "Nosso número")(82, 1, digito, "Dígito do nosso número")
   (83, 10, cents(std::as_const(t).Adicionais().ValorDescontoAntDia, 10), "Desconto por dia")(93, 1, CodigoCarteiraEnvio(t), "Emissão")
   (94, 1, " ", "Branco")(95, 10, PadRight(c.Operacao, 10), "Operação")(105, 4, Replicate(' ', 4), "Brancos")
   (109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "000", "Banco cobrador")(143, 5, "00000", "Agência cobradora")
   (148, 2, PadRight(DefineEspecieDoc(t), 2), "Espécie")(150, 1, LetraAceiteAN(t), "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão do título")(157, 4, InstrucoesProtestoBaixa(t), "Instruções")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, DefineDataDesconto(t, "ddmmyy"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, CodigoTipoPessoaSacado(t), "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome do pagador")(275, 40, PadRight(endereco, 40), "Endereço")
   (315, 12, Replicate(' ', 12), "Brancos")(327, 8, PadRight(Digits(s.CEP), 8), "CEP")
   (335, 15, PadLeft(fiscal::DocumentoSemMascara(s.SacadoAvalista().CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (350, 2, "  ", "Brancos")(352, 43, PadRight(s.SacadoAvalista().NomeAvalista, 43), "Avalista")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  // The list already holds the detail, so its size is the detail's own number: with the detail as
  // record 2, the call gets 2 and numbers the message 3. Calling it before the push would repeat a
  // number.
  const std::string mensagem = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  // An empty text means the title has no message record, and nothing is added to the list.
  if (!mensagem.empty()) remessa.push_back(MaiusculasAcentuadasDoRegistro(mensagem));
}

std::string TRUDaBancoAlfa::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  // This record starts at the second line of the messages, index 1, so a list with one line or
  // none has nothing to put in it.
  if (t.Mensagem.size() <= 1) return {};
  auto linha = [&](std::size_t i) {
    // A missing line becomes 80 blanks. Indexes 1 to 4 fill positions 2 to 321; lines after those
    // are not written.
    return PadRight(i < t.Mensagem.size() ? RemoveAccents(t.Mensagem[i]) : std::string(), 80);
  };
  const TRUDaCedente& c = Cedente();
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  TRegistroCNAB r("mensagem tipo 2", &t);
  // Wallet, agency, account and number repeat those of the detail, at other positions: the wallet
  // is at 22 there and at 367 here. The number comes from the same method, so both records name
  // the same title.
  r(1, 1, "2", "Identificação")(2, 80, linha(1), "Mensagem 1")(82, 80, linha(2), "Mensagem 2")
   (162, 80, linha(3), "Mensagem 3")(242, 80, linha(4), "Mensagem 4")(322, 45, Replicate(' ', 45), "Brancos")
   (367, 3, numero(Trim(t.Carteira()), 3), "Carteira")(370, 5, numero(Digits(c.Agencia()), 5), "Agência")
   (375, 7, numero(Digits(c.Conta()), 7), "Conta")(382, 1, numero(Digits(c.ContaDigito), 1), "Dígito da conta")
   (383, 11, nossoNumero, "Nosso número")(394, 1, digito, "Dígito do nosso número")
   (395, 6, IntZero(nRegistro + 1, 6), "Sequencial");
  return r.Texto(400);
}

void TRUDaBancoAlfa::LerRetorno400(const TArquivoRetorno& retorno) {
  // The return carries the agency in four positions; the remittance size is back after
  // the reading, also when the file is refused.
  struct Restaurar {
    TRUDaBancoAlfa& banco;
    // Runs on a normal return and when an exception passes through. It sets the fixed remittance
    // size, not the value found on entry.
    ~Restaurar() { banco.DefineTamanhoAgenciaRemessa(); }
  } restaurar{*this};
  // Set after the guard exists and before the base reads the file, so the base works with four
  // positions and the change is undone however the reading ends.
  TamanhoAgencia = 4;
  TRUDaBancoClass::LerRetorno400(retorno);
}

}  // namespace boleto
