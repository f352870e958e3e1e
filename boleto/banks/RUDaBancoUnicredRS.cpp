/*
 * Builds the remittance records of a title for UNICRED, along with the barcode free field and the
 * account check for returns. The constructor sets the bank's sizes and digit parameters, and small
 * methods turn the title's interest, discount, fine and protest settings into layout codes.
 * GerarRegistroTransacao400 appends a detail line to the remittance list and, for a longer
 * message, a second line, numbering both from the list's size, so lines must be appended in file
 * order. GerarRegistroTransacao240 instead returns segments P, Q and sometimes R as one text,
 * numbered from the title's place in the title list. Both take the nosso número and its digit from
 * NossoNumeroEDigitoRemessa and lay out fields by position, size, value and name.
 */
#include "boleto/banks/RUDaBancoUnicredRS.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
// Money goes into the records as whole hundredths, zero-filled and without a separator. Halves
// round to the even neighbour: 12.345 is 1234.5 hundredths, so it becomes 1234, and with n = 13
// "0000000001234".
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Drops punctuation before converting, so "12.345" reads as 12345; a text without digits gives 0
// instead of an error.
std::int64_t numero(const std::string& s) { return StrToIntDef(Digits(s), 0); }

// A check digit of the assignor's agency or account, one character as the records have
// it: none is written "0"; a longer one is refused rather than shifting the record.
std::string digito1(const std::string& d, const char* campo) {
  if (d.empty()) return "0";
  if (Len(d) != 1) throw ERUDaBoletoException(std::string(campo) + " com mais de um caractere: \"" + d + "\"");
  return d;
}
}  // namespace

// The sizes are used together: a four-digit agency, a ten-character account block, a ten-digit
// nosso número and its digit make up the 25 positions of the barcode's free field. A change to
// TamanhoAgencia or TamanhoMaximoNossoNum therefore has to keep that sum.
TRUDaBancoUnicredRS::TRUDaBancoUnicredRS(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 91;
  Digito = 4;
  Nome = "UNICRED";
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 3;
  CodParametroMovimento = "113";
  ModuloMultiplicadorInicial = 0;
  ModuloMultiplicadorFinal = 7;
}

std::string TRUDaBancoUnicredRS::Carteira2(const TRUDaTitulo& t) { return Copy(PadLeft(Trim(t.Carteira()), 3, '0'), 2, 2); }

// The carteira goes in front of the number: carteira "021" with number "0000000123" gives
// "210000000123". The same number under another carteira thus gives a different text.
std::string TRUDaBancoUnicredRS::DoctoDigitoNossoNumero(const TRUDaTitulo& t) { return Carteira2(t) + t.NossoNumero(); }

// Reads what the last calculation left in Modulo, so that calculation must already have run for
// the title in hand. A ModuloFinal of 1 is written as "0", whatever DigitoFinal holds.
std::string TRUDaBancoUnicredRS::TextoDigitoFinal() {
  return Modulo.ModuloFinal == 1 ? std::string("0") : std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoUnicredRS::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The account and its digit share ten positions and are zero-filled together: account "12345"
  // with digit "6" gives "0000123456". The nosso número isn't padded here, so it must already have
  // its full ten digits for the field to reach 25.
  return PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') +
         PadLeft(Right(c.Conta(), 10) + c.ContaDigito, 10, '0') + t.NossoNumero() + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoUnicredRS::CodigoJurosMora(const TRUDaTitulo& t) {
  // Segment P writes ValorMoraJuros without converting it, so this code alone tells the bank
  // whether the figure is an amount per day, a monthly rate or a daily rate.
  switch (t.CodigoMoraJuros) {
    case TRUDaCodigoJuros::cjValorDia: return "1";
    case TRUDaCodigoJuros::cjTaxaMensal: return "2";
    case TRUDaCodigoJuros::cjTaxaDiaria: return "4";
    default: return "5";  // exempt, monthly value
  }
}

std::string TRUDaBancoUnicredRS::CodigoDescontoTitulo(const TRUDaTitulo& t) {
  return t.CodigoDesconto == TRUDaCodigoDesconto::cdSemDesconto ? "0" : "1";
}

std::string TRUDaBancoUnicredRS::CodigoMultaTitulo(const TRUDaTitulo& t) {
  // GerarRegistroTransacao240 also branches on this result to work out the fine: "1" makes it an
  // amount, "2" leaves it a percentage, and "3" keeps the field at zeros.
  switch (t.CodigoMulta) {
    case TRUDaCodigoMulta::cmValorFixo: return "1";
    case TRUDaCodigoMulta::cmPercentual: return "2";
    default: return "3";
  }
}

int TRUDaBancoUnicredRS::TamanhoContaArquivo() { return 12; }

std::string TRUDaBancoUnicredRS::CodigoCedenteHeader240() { return Cedente().CodigoCedente; }

std::string TRUDaBancoUnicredRS::MontarCampoNossoNumero(TRUDaTitulo& t) {
  // Uses the same two carteira characters that DoctoDigitoNossoNumero puts before the number, so
  // the two must change together.
  return Carteira2(t) + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

// The message record with lines 2 to 5 of the title's message, its nosso número in the
// record's eleven positions whatever the layout's own size.
std::string TRUDaBancoUnicredRS::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  if (t.Mensagem.size() <= 1) return {};
  // A line the message doesn't have becomes 80 blanks, which keeps the later fields in their
  // columns when the message has fewer than five lines.
  auto linha = [&](std::size_t i) {
    return PadRight(i < t.Mensagem.size() ? RemoveAccents(t.Mensagem[i]) : std::string(), 80);
  };
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("mensagem tipo 2", &t);
  r(1, 1, "2", "Identificação")(2, 80, linha(1), "Mensagem 1")(82, 80, linha(2), "Mensagem 2")
   (162, 80, linha(3), "Mensagem 3")(242, 80, linha(4), "Mensagem 4")(322, 38, Replicate('0', 38), "Zeros")
   (360, 7, Replicate(' ', 7), "Brancos")(367, 3, IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3), "Carteira")
   (370, 5, IntZero(numero(c.Agencia()), 5), "Agência")(375, 7, IntZero(numero(c.Conta()), 7), "Conta")
   (382, 1, digito1(c.ContaDigito, "Dígito da conta"), "Dígito da conta")
   (383, 11, PadLeft(nossoNumero, 11, '0'), "Nosso número")(394, 1, PadLeft(digito, 1, '0'), "Dígito")
   (395, 6, IntZero(nRegistro + 1, 6), "Sequencial");
  return r.Texto(400);
}

void TRUDaBancoUnicredRS::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  // These three pieces are written on their own and again joined in the 13-position Beneficiário
  // field, which they fill exactly as 5 + 7 + 1. Agency 1234, account 56789 and digit 0 give
  // "0123400567890".
  const std::string agencia = IntZero(numero(c.Agencia()), 5);
  const std::string conta7 = IntZero(numero(c.Conta()), 7);
  const std::string contaDigito = digito1(c.ContaDigito, "Dígito da conta");
  // A date that is unset or earlier than 2000 counts as no discount date and is written as six
  // zeros. The null test has to come before the comparison.
  const bool comDesconto = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The nosso número appears twice: joined to its digit and zero-filled to 15 at position 68, and
  // split into number and digit at 193 and 203. The sequence is the list's size plus one, taken
  // before this line is appended.
  r(1, 1, "1", "Identificação")(2, 5, agencia, "Agência")(7, 1, digito1(c.AgenciaDigito, "Dígito da agência"), "Dígito da agência")
   (8, 12, PadLeft(conta7, static_cast<std::size_t>(TamanhoContaArquivo()), '0'), "Conta")
   (20, 1, contaDigito, "Dígito da conta")(21, 1, "0", "Zero")
   (22, 3, IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3), "Carteira")
   (25, 13, agencia + conta7 + contaDigito, "Beneficiário")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (63, 3, IntZero(Numero, 3), "Banco")(66, 2, "00", "Zeros")(68, 15, PadLeft(nossoNumero + digito, 15, '0'), "Nosso número")
   (83, 10, cents(std::as_const(t).Adicionais().ValorDescontoAntDia, 10), "Desconto por dia")(93, 1, "0", "Zero")(94, 12, Replicate(' ', 12), "Brancos")
   (106, 1, "0", "Zero")(107, 2, "  ", "Brancos")(109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 11, Replicate('0', 11), "Zeros")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")
   (157, 4, InstrucoesProtestoBaixa(t), "Instruções")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, comDesconto ? FormatDate(t.DataDesconto, "ddmmyy") : std::string("000000"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 10, PadLeft(nossoNumero, 10, '0'), "Nosso número")
   (203, 1, PadLeft(digito, 1, '0'), "Dígito do nosso número")(204, 2, "00", "Zeros")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, CodigoTipoPessoaSacado(t), "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 20, PadRight(s.Cidade, 20), "Cidade")
   (355, 2, PadRight(s.UF, 2), "UF")(357, 38, Replicate(' ', 38), "Brancos")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  // The detail has to be in the list before this call, because size() now counts it and the
  // message record takes the number after it.
  const std::string mensagem = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  if (!mensagem.empty()) remessa.push_back(MaiusculasAcentuadasDoRegistro(mensagem));
}

std::string TRUDaBancoUnicredRS::JurosSegmentoP(const TRUDaTitulo& t) {
  // A negative amount is written as zero, since the field has no place for a sign. Derived classes
  // can override this to change only the interest figure of segment P.
  return cents(t.ValorMoraJuros.isPositive() ? t.ValorMoraJuros : rtl::Decimal(), 15);
}

std::string TRUDaBancoUnicredRS::ProtestoSegmentoP(const TRUDaTitulo& t) {
  // Both a protest date and a positive number of days are needed for a real protest code. With 5
  // days and no date the field reads "305": code 3, then the days in two digits.
  const bool protesto = !t.DataProtesto().isNull() && t.DiasDeProtesto() > 0;
  // The days go with the protest code the layout always gives (1 or 2), so they are
  // written even without a protest date.
  return (protesto ? CodigoTipoDiasProtesto(t) : std::string("3")) + NumeroSemCorte(t.DiasDeProtesto(), 2);
}

std::string TRUDaBancoUnicredRS::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string banco = IntZero(Numero, 3);
  // Each title has a block of three sequence numbers, one for each possible segment. The title at
  // index 2 has base 6, so P is 7, Q is 8 and R, when there is a fine, is 9. The title must be in
  // ListadeBoletos for its index to mean anything.
  const int base = 3 * RUDaBoleto().ListadeBoletos().IndexOf(&t);
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  const std::string codigoMulta = CodigoMultaTitulo(t);
  std::string multa = Replicate('0', 15);
  // PercentualMulta is a percentage even when the fine is of the fixed-value kind, so it is turned
  // into money here. For a document of 1000.00 and 2 percent, code "1" writes 2000 (20.00) and
  // code "2" writes 200 (2.00), both zero-filled to 15.
  if (t.PercentualMulta.isPositive() && codigoMulta == "1")
    multa = IntZero(t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2), 15);
  else if (t.PercentualMulta.isPositive() && codigoMulta == "2")
    multa = IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15);
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  // Stricter than the CNAB 400 detail, which looks only at the date: here the discount amount must
  // be positive too, or the date is written as zeros.
  const bool comDesconto = t.ValorDesconto.isPositive() && !t.DataDesconto.isNull();

  TRegistroCNAB p("segmento P", &t);
  p(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(base + 1, 5), "Sequencial")
   (14, 1, "P", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")
   (18, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")(23, 1, PadRight(c.AgenciaDigito, 1), "Dígito da agência")
   (24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")(36, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (37, 1, "0", "Zero")(38, 11, PadRight(nossoNumero + digito, 11, '0'), "Nosso número")
   (49, 8, Replicate(' ', 8), "Brancos")(57, 2, PadLeft(t.Carteira(), 2, '0'), "Carteira")(59, 4, Replicate(' ', 4), "Brancos")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 6, Replicate(' ', 6), "Brancos")(107, 1, "N", "Espécie")(108, 1, " ", "Branco")(109, 1, LetraAceiteAN(t), "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Emissão")(118, 1, CodigoJurosMora(t), "Código dos juros")
   (119, 8, Replicate(' ', 8), "Brancos")(127, 15, JurosSegmentoP(t), "Juros")
   (142, 1, CodigoDescontoTitulo(t), "Código do desconto")
   (143, 8, comDesconto ? FormatDate(t.DataDesconto, "ddmmyyyy") : std::string("00000000"), "Data do desconto")
   (151, 15, cents(t.ValorDesconto.isPositive() ? t.ValorDesconto : rtl::Decimal(), 15), "Desconto")(166, 15, Replicate(' ', 15), "Brancos")
   (181, 15, cents(t.ValorAbatimento, 15), "Abatimento")(196, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (221, 3, ProtestoSegmentoP(t), "Protesto")(224, 4, Replicate(' ', 4), "Brancos")
   (228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Zeros")(240, 1, " ", "Branco");

  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // A company is always "2", even without a document. For anyone else the document decides: "1"
  // when there is one, "0" when there is no guarantor to identify.
  const std::string avalista = g.Pessoa == TRUDaPessoa::pJuridica ? "2" : !g.CNPJCPF.empty() ? "1" : "0";
  TRegistroCNAB q("segmento Q", &t);
  q(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(base + 2, 5), "Sequencial")
   (14, 1, "Q", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")
   (18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")(154, 1, avalista, "Tipo do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Avalista")(210, 31, Replicate(' ', 31), "Brancos");
  // The segments are joined by line breaks into one text, with no break at the end; whoever writes
  // the file has to add the one after the last segment.
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240);
  // Segment R carries nothing but the fine, so it is left out unless the percentage is positive.
  // The fine code isn't tested here.
  if (!t.PercentualMulta.isPositive()) return texto;

  TRegistroCNAB r("segmento R", &t);
  r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, IntZero(base + 3, 5), "Sequencial")
   (14, 1, "R", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")(18, 48, Replicate(' ', 48), "Brancos")
   (66, 1, codigoMulta, "Código da multa")(67, 8, Replicate(' ', 8), "Brancos")(75, 15, multa, "Multa")
   (90, 151, Replicate(' ', 151), "Brancos");
  return texto + "\r\n" + r.Texto(240);
}

bool TRUDaBancoUnicredRS::ValidarDadosRetorno(const std::string& agencia, const std::string& conta,
                                              const std::string& cnpjcpf, bool validaCodCedente) {
  // Zeros are removed only down to the length of the assignor's own account, so one that itself
  // starts with zero still matches. With own account "0123456", the return's "000000123456" is cut
  // to "0123456" and not to "123456".
  const std::size_t propria = Len(Digits(Cedente().Conta()));
  std::string lida = conta;
  while (Len(lida) > propria && !lida.empty() && lida[0] == '0') lida.erase(0, 1);
  return TRUDaBancoClass::ValidarDadosRetorno(agencia, lida, cnpjcpf, validaCodCedente);
}

}  // namespace boleto
