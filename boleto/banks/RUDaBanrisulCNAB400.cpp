// Banrisul CNAB 400 header, detail, trailer with the file total and return reading.
#include <algorithm>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBanrisul.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// The next line number is the size of the list plus one. This holds because each record is a
// separate entry and the header, numbered 000001, is the first: the first title gets 000002.
std::string seq(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }
// Whole days with at least two digits, and "00" when the second date is not after the first.
std::string dias(const rtl::Date& de, const rtl::Date& ate) {
  return PadLeft(std::to_string(std::max<std::int64_t>(DaysBetween(de, ate), 0)), 2, '0');
}

}  // namespace

namespace {
// Four characters of branch and the digits of the assignor code, filled with zeros on the left to
// 13: branch 1234 with code 123456789 gives 1234123456789. The header and the detail records both
// use it.
std::string agenciaECodigo(const TRUDaCedente& c) {
  return PadLeft(Copy(Trim(c.Agencia()), 1, 4) + Digits(c.CodigoCedente), 13, '0');
}
}  // namespace

void TRUDaBanrisul::GerarRegistroHeader400(int, TStringList& remessa) {
  // The total must start from zero here, since the CNAB 400 trailer prints it without clearing it.
  ZerarContadoresRemessa();
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 9, "01REMESSA", "Identificação")(10, 17, Replicate(' ', 17), "Brancos")(27, 13, agenciaECodigo(c), "Código")
   (40, 7, Replicate(' ', 7), "Brancos")(47, 30, PadRight(c.Nome, 30), "Nome")(77, 11, "041BANRISUL", "Banco")
   (88, 7, Replicate(' ', 7), "Brancos")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 294, Replicate(' ', 294), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Appends one record and adds the title to the file total. On the way it fills the title's
// interest code and instructions, and those values stay in the title afterwards.
void TRUDaBanrisul::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string oc;
  // These are the codes that CodOcorrenciaToTipoRemessa turns back into occurrences; a code added
  // here needs its row in kRemessa.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: oc = "02"; break;
    case TO::toRemessaConcederAbatimento: oc = "04"; break;
    case TO::toRemessaCancelarAbatimento: oc = "05"; break;
    case TO::toRemessaAlterarVencimento: oc = "06"; break;
    case TO::toRemessaProtestar: oc = "09"; break;
    case TO::toRemessaSustarProtesto: oc = "10"; break;
    case TO::toRemessaAlterarNumeroDiasProtesto: oc = "16"; break;
    default: oc = "01"; break;
  }
  std::string tb = "08";
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite) tb = "06";
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoReemite) tb = "04";
  const std::string pt = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  std::string ct = "1";
  if (t.CaracTitulo == TRUDaCaracTitulo::tcVinculada) ct = "C";
  if (t.CaracTitulo == TRUDaCaracTitulo::tcVendor) ct = "F";
  // Only the first message is written. Testing the joined text also covers an empty list, where
  // element 0 does not exist.
  const std::string msg = Trim(Join(t.Mensagem, "")).empty() ? std::string() : t.Mensagem[0];
  if (t.CodigoMora().empty()) t.SetCodigoMora("0");
  // Protest goes before write-off when both dates are set, and a date counts only if it falls
  // after the due date. The same two flags later choose the days written at column 370.
  const bool protesto = DaySerial(t.DataProtesto()) != 0 && t.DataProtesto() > t.Vencimento();
  const bool baixa = DaySerial(t.DataBaixa) != 0 && t.DataBaixa > t.Vencimento();
  if (protesto) {
    if (Trim(t.Instrucao1).empty()) t.Instrucao1 = "09";
  } else if (baixa) {
    if (Trim(t.Instrucao1).empty()) t.Instrucao1 = "15";
  } else {
    // With neither date in force the instruction is overwritten, even one the caller had set; the
    // branches above fill it only when blank.
    t.Instrucao1 = "23";
  }
  // Fills the second instruction for a title with a fine, unless the caller has already chosen
  // one.
  if (t.PercentualMulta.isPositive() && Trim(t.Instrucao2).empty()) t.Instrucao2 = "18";
  // Optional amounts go out as blanks, not zeros, when they are not positive: 5.00 in width 12 is
  // 000000000500, and zero is twelve spaces.
  auto seMaior = [](rtl::Decimal v, std::size_t n) { return v.isPositive() ? cents(v, n) : Replicate(' ', n); };
  const bool mora = DaySerial(t.DataMoraJuros) != 0 && t.DataMoraJuros > t.Vencimento();

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The fields follow one another without gaps from column 1 to 400. The fine at 322 is the rate
  // in tenths, rounded half to even: 2.25 gives 022. The term at 370 takes the days to protest,
  // else the days to write-off, else blanks.
  r(1, 1, "1", "Identificação")(2, 16, Replicate(' ', 16), "Brancos")(18, 13, agenciaECodigo(c), "Código")
   (31, 7, Replicate(' ', 7), "Brancos")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (63, 8, PadRight(t.NossoNumero(), 8, '0'), "Nosso número")
   (71, 2, CalculaDigitosChaveASBACE(t.NossoNumero()), "Dígitos do nosso número")(73, 32, PadRight(msg, 32), "Mensagem")
   (105, 3, "   ", "Brancos")(108, 1, ct, "Tipo de carteira")(109, 2, oc, "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Seu número")(121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (127, 13, cents(t.ValorDocumento(), 13), "Valor")(140, 3, "041", "Banco")(143, 5, Replicate(' ', 5), "Brancos")
   (148, 2, tb, "Tipo de documento")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, PadLeft(Trim(t.Instrucao1), 2), "Instrução 1")(159, 2, PadLeft(Trim(t.Instrucao2), 2), "Instrução 2")
   (161, 1, PadLeft(Trim(t.CodigoMora()), 1), "Código de mora")(162, 12, seMaior(t.ValorMoraJuros, 12), "Juros")
   (174, 6, DaySerial(t.DataDesconto) == 0 ? Replicate(' ', 6) : FormatDate(t.DataDesconto, "ddmmyy"), "Data do desconto")
   (180, 13, seMaior(t.ValorDesconto, 13), "Desconto")(193, 13, seMaior(t.ValorIOF, 13), "IOF")
   (206, 13, seMaior(t.ValorAbatimento, 13), "Abatimento")(219, 2, pt, "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF")(235, 35, PadRight(s.NomeSacado, 35), "Nome")
   (270, 5, Replicate(' ', 5), "Brancos")(275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 7, Replicate(' ', 7), "Brancos")
   (322, 3, t.PercentualMulta.isPositive() ? IntZero(t.PercentualMulta.scaled(1, rtl::Rounding::HalfEven), 3) : "   ", "Multa")
   (325, 2, mora ? dias(t.Vencimento(), t.DataMoraJuros) : "00", "Dias para juros")
   (327, 8, PadRight(Digits(s.CEP), 8, '0'), "CEP")(335, 15, PadRight(s.Cidade, 15), "Cidade")
   (350, 2, PadRight(s.UF, 2), "UF")(352, 18, Replicate(' ', 18), "Brancos")
   (370, 2, protesto ? dias(t.Vencimento(), t.DataProtesto()) : baixa ? dias(t.Vencimento(), t.DataBaixa) : "  ",
    "Prazo")
   (372, 23, Replicate(' ', 23), "Brancos")(395, 6, seq(remessa), "Sequencial");
  // The record is built before the total is touched, so a title whose record throws enters neither
  // the file nor the sum.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  fTotal400 = fTotal400 + t.ValorDocumento();
}

// Prints the sum of the face values in 13 digits. Its own number comes from the list, so after a
// header and two titles it is 000004, and it must be the last entry added.
void TRUDaBanrisul::GerarRegistroTrailler400(TStringList& remessa) {
  TRegistroCNAB r("trailer", nullptr);
  r(1, 1, "9", "Identificação")(2, 26, Replicate(' ', 26), "Brancos")(28, 13, cents(fTotal400, 13), "Total")
   (41, 354, Replicate(' ', 354), "Brancos")(395, 6, seq(remessa), "Sequencial");
  remessa.push_back(r.Texto(400));
}

// The titles' nosso número is read in 10 positions; the layout's 8 are back after the
// reading, also when the file is refused.
void TRUDaBanrisul::LerRetorno400(const TArquivoRetorno& retorno) {
  struct Restaurar {
    TRUDaBancoClass& banco;
    // Repeats the value set in the constructor, so the two must change together. The CNAB 240
    // reader relies on it for the width of its nosso número.
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 8; }
  } restaurar{*this};
  // Ten positions cover the eight digits and the two check digits that follow them;
  // LerDetalheRetorno400 hands over that whole field.
  TamanhoMaximoNossoNum = 10;
  TRUDaBancoClass::LerRetorno400(retorno);
}

// Needs at least one line, since it reads the first without testing for an empty return.
void TRUDaBanrisul::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  if (StrToInt(Col(h, 77, 3)) != Numero)
    throw ERUDaBoletoException("\"" + b.NomeArqRetorno + "\" não é um arquivo de retorno do(a) " + UpperCase(Nome));
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  std::string agencia = Trim(Col(h, 27, 4));
  std::string codigo = Trim(Col(h, 31, 9));
  // Twelve digits instead of thirteen mean a branch of three digits, so the split moves one column
  // to the left. 123456789012 is first cut as 1234 and 56789012, then again as 0123 and 456789012.
  if (Len(Digits(agencia + codigo)) == 12) {
    agencia = PadLeft(Trim(Col(h, 27, 3)), 4, '0');
    codigo = Trim(Col(h, 30, 9));
  }
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 386, 9), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // When the assignor is not to be replaced, the file must belong to the one configured. Both
  // sides are compared as digits, so punctuation in the configured values does not matter.
  if (!b.LeCedenteRetorno && (Digits(c.Agencia()) != agencia || Digits(c.CodigoCedente) != codigo))
    throw ERUDaBoletoException("Agência\\Conta do arquivo inválido");
  // Only a return the component is told to read the assignor from replaces it.
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    // The document, the agreement and the check digits are not read from this header, so they are
    // emptied; otherwise the previous assignor's values would stay beside the new branch and
    // account.
    c.SetCNPJCPF("");
    c.Convenio.clear();
    c.SetAgencia(agencia);
    c.AgenciaDigito.clear();
    c.SetConta(codigo);
    c.ContaDigito.clear();
  }
}

void TRUDaBanrisul::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SetNossoNumero(Col(l, 63, 10));
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  // A field of zeros or blanks means no date, and the title then keeps the due date and credit
  // date it had.
  if (StrToIntDef(Col(l, 147, 6), 0) != 0) t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  if (StrToIntDef(Col(l, 296, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // Text that is not a number becomes 0, which no table holds, and so leads to
  // toRetornoOutrasOcorrencias.
  const int ocorrencia = static_cast<int>(StrToIntDef(Col(l, 109, 2), 0));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  // Only these three codes carry motives here. The five slots run from column 383 to 392, and the
  // occurrence is set beforehand because the wording of a motive depends on it.
  if (ocorrencia == 3 || ocorrencia == 16 || ocorrencia == 18) {
    for (std::size_t pos = 383; pos <= 391; pos += 2) {
      const std::string m = Col(l, pos, 2);
      if (m == "  ") continue;
      t.MotivoRejeicaoComando.push_back(m);
      t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, Trim(m)));
    }
  }
}

}  // namespace boleto
