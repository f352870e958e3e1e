/*
 * Builds BRB's barcode, printed fields and CNAB 400 records, and reads the bank's 400-column
 * return. Most of it rests on the ASBACE key: MontarChaveASBACE composes it from the beneficiary
 * and the title number, MontarCodigoBarras uses it whole, and MontarCampoNossoNumero cuts the
 * printed number out of its tail, which the detail record then sends. Writing a detail record also
 * changes the title, because the instruction codes are worked out in its own Instrucao1 and
 * Instrucao2. The return readers fill the component and the title straight from fixed columns.
 */
#include "boleto/banks/RUDaBancoBRB.h"

#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaChaveASBACE.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// The amount in whole cents, zero-filled to n digits with no decimal separator: 123.45 in 14
// columns becomes 00000000012345. Halves of a cent go to the even neighbour, so 0.125 gives 12.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// "ddmmyyyy" of a return; a null date for zeros or a text that is not a date.
rtl::Date data8(const std::string& s) { return ParseDDMMYYYY(s); }
// Guards the optional dates of a return, so that a column of zeros or of non-digits does not
// overwrite what the title already holds.
bool numeroNaoZero(const std::string& s) { return IsInteger(s) && StrToIntDef(s, 0) != 0; }

// The account in the pattern "000.000" (six digits at least, Brazilian thousands point).
std::string contaImpressa(const std::string& conta) {
  const std::string n = IntZero(StrToInt(Trim(conta)), 6);
  std::string r;
  for (std::size_t i = 0; i < n.size(); ++i) {
    // A point goes in wherever the digits still to come are a multiple of three, but not before
    // the first one: 12345 is filled to 012345 and printed as 012.345.
    if (i > 0 && (n.size() - i) % 3 == 0) r += '.';
    r += n[i];
  }
  return r;
}
}  // namespace

TRUDaBancoBRB::TRUDaBancoBRB(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 1;
  Nome = "BRB";
  Numero = 70;
  TamanhoMaximoNossoNum = 12;
  TamanhoAgencia = 3;
  TamanhoConta = 6;
  TamanhoCarteira = 3;
  LayoutVersaoArquivo = 75;
  // Must equal the width GerarRegistroHeader400 asks of its record, 39 columns, while the details
  // take 400.
  LarguraHeader400 = 39;
}

// The parts before the check digits make 23 positions: 3 zeros, agency 3, account 6, account digit
// 1, modality 1, title number 6 and bank 3. Agency 58, account 12345-6, modality 1 and title 123
// give 00005801234561000123070, and the two digits computed over that complete the 25. Other
// methods cut the key by position, so order and widths must stay.
std::string TRUDaBancoBRB::MontarChaveASBACE(const TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string modalidade = Trim(c.Modalidade);
  if (modalidade.empty()) throw ERUDaBoletoException("Campo Modalidade não informado, impossivel continuar.");
  const std::string chave = "000" + PadLeft(Digits(c.Agencia()), 3, '0') + PadLeft(Digits(c.Conta()), 6, '0') +
                            PadLeft(c.ContaDigito, 1, '0') + modalidade.substr(0, 1) +
                            IntZero(StrToInt(t.NossoNumero()), 6) + IntZero(Numero, 3);
  return chave + CalculaDigitosChaveASBACE(chave);
}

std::string TRUDaBancoBRB::MontarCodigoBarras(TRUDaTitulo& t) {
  // The bank and the 9 take 4 positions and the key 25, so due-date factor and value must fill the
  // remaining 14 to reach 43.
  const std::string corpo = IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                            MontarChaveASBACE(t);
  if (corpo.size() != 43) return CodigoBarrasComDigito(corpo);  // refused, naming the length
  // The modulo 11 digit is computed over the 43 digits without itself and then inserted as the
  // fifth, which gives the 44 of the finished code.
  const std::string codigo = corpo.substr(0, 4) + CalculaModulo11(corpo, 9, false) + corpo.substr(4);
  ConferirCodigoBarras(codigo);
  return codigo;
}

// Positions 14 to 25 of the key: modality, six-digit title number, bank and both check digits.
// Modality 1 and title 123 give 1000123070 plus the two digits.
std::string TRUDaBancoBRB::MontarCampoNossoNumero(TRUDaTitulo& t) { return Copy(MontarChaveASBACE(t), 14, 12); }

std::string TRUDaBancoBRB::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return "000-" + PadLeft(c.Agencia(), 3, '0') + "." + contaImpressa(c.Conta()) + "-" + PadLeft(c.ContaDigito, 1, '0');
}

TO TRUDaBancoBRB::CodOcorrenciaToTipo(int codigo) {
  switch (codigo) {
    case 0: return TO::toRetornoBaixadoPorDevolucao;
    case 2: return TO::toRetornoRegistroConfirmado;
    case 5: return TO::toRetornoLiquidadoSemRegistro;
    case 6:
    case 9: return TO::toRetornoLiquidado;
    default: return TO::toRetornoOutrasOcorrencias;
  }
}

// The remittance number is ignored, as this header has no column for it. The last field holds the
// titles plus one, so 10 titles are written as 000011.
void TRUDaBancoBRB::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const rtl::DateTime agora = DataHoraRemessa();
  TRegistroCNAB r("header", nullptr);
  r(1, 6, "DCB001", "Identificação")(7, 3, IntZero(LayoutVersaoArquivo, 3), "Versão")
   (10, 3, PadLeft(Digits(c.Agencia()), 3, '0'), "Agência")(13, 6, PadLeft(Digits(c.Conta()), 6, '0'), "Conta")
   (19, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")(20, 8, FormatDate(agora.date, "yyyymmdd"), "Data")
   (28, 6, FormatDateTime(agora, "hhnnss"), "Hora")
   (34, 6, IntZero(RUDaBoleto().ListadeBoletos().Count() + 1, 6), "Registros");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(39)));
}

void TRUDaBancoBRB::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string e = UpperCase(t.EspecieDoc);
  const std::string especie = e == "DM" ? "21" : e == "NP" ? "22" : e == "RC" ? "25" : e == "DP" ? "31" : "39";
  // A modality that is not a number counts as 1. That includes an empty one, which therefore
  // reaches MontarChaveASBACE and stops the remittance there with its exception. Modalities other
  // than 1 and 2 send a title number of zeros.
  const std::int64_t modalidade = IsInteger(Trim(c.Modalidade)) ? StrToIntDef(Trim(c.Modalidade), 1) : 1;
  const std::string nossoNumero =
      modalidade == 1 || modalidade == 2 ? PadLeft(MontarCampoNossoNumero(t), 12, '0') : Replicate('0', 12);
  std::string juros = "00";
  // From here on both instruction fields of the title are overwritten, whatever the caller had put
  // in them. Interest claims the first slot and the fine the second.
  t.Instrucao1 = "00";
  if (t.ValorMoraJuros.isPositive()) {
    juros = "50";
    t.Instrucao1 = "01";
  }
  std::string dias1 = "00", dias2 = "00";
  t.Instrucao2 = t.PercentualMulta.isPositive() ? "03" : "00";
  // A payment deadline takes the first slot still at 00, together with its days from the due date:
  // 94 when the two dates differ, 13 when they are equal. With interest and fine both present no
  // slot is left and the deadline is not sent.
  if (!ad.DataLimitePagto.isNull()) {
    const std::string limite = ad.DataLimitePagto != t.Vencimento() ? "94" : "13";
    const std::string dias = NumeroSemCorte(std::llabs(DaysBetween(t.Vencimento(), ad.DataLimitePagto)), 2);
    if (t.Instrucao1 == "00") {
      t.Instrucao1 = limite;
      dias1 = dias;
    } else if (t.Instrucao2 == "00") {
      t.Instrucao2 = limite;
      dias2 = dias;
    }
  }
  // Protest has priority and takes the first slot, pushing that slot's code and days into the
  // second and replacing what was there. Interest and fine, 01 and 03, thus become 09 and 01,
  // while the fine's percentage still goes out in its own column. A protest date on or before the
  // due date is ignored.
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento()) {
    const std::int64_t dias = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diUteis
                                  ? t.DiasDeProtesto()
                                  : DaysBetween(t.Vencimento(), t.DataProtesto());
    if (Trim(t.Instrucao1) != "00") {
      t.Instrucao2 = t.Instrucao1;
      dias2 = dias1;
    }
    t.Instrucao1 = "09";
    dias1 = NumeroSemCorte(dias, 2);
  }
  const bool desconto = t.ValorDesconto.isPositive();
  const std::string convenio = Trim(c.Convenio).empty() ? std::string("0050") : Copy(c.Convenio, 1, 4);
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "1" : s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "9";
  std::string endereco = s.Logradouro + ", " + s.Numero + " " + s.Complemento;

  TRegistroCNAB r("detalhe", &t);
  r(1, 2, "01", "Identificação")(3, 3, PadLeft(c.Agencia(), 3, '0'), "Agência")
   (6, 6, PadLeft(c.Conta(), 6, '0'), "Conta")(12, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (13, 14, PadRight(fiscal::DocumentoSemMascara(s.CNPJCPF), 14), "CNPJ/CPF do pagador")
   (27, 35, PadRight(s.NomeSacado, 35), "Nome")(62, 35, PadRight(endereco, 35), "Endereço")
   (97, 15, PadRight(s.Cidade, 15), "Cidade")(112, 2, PadRight(s.UF, 2), "UF")
   (114, 8, PadRight(Digits(s.CEP), 8, '0'), "CEP")(122, 1, pessoa, "Tipo do pagador")
   (123, 13, PadRight(t.SeuNumero, 13), "Seu número")(136, 1, PadRight(Copy(c.Modalidade, 1, 1), 1), "Modalidade")
   (137, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Emissão")(145, 2, especie, "Espécie")(147, 1, "0", "Zero")
   (148, 1, "0", "Zero")(149, 2, "02", "Moeda")(151, 3, "070", "Banco")(154, 4, PadRight(convenio, 4), "Convênio")
   (158, 30, Replicate(' ', 30), "Brancos")(188, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")
   (196, 14, cents(t.ValorDocumento(), 14), "Valor")(210, 12, nossoNumero, "Nosso número")(222, 2, juros, "Juros")
   (224, 14, cents(t.ValorMoraJuros, 14), "Valor dos juros")(238, 14, cents(t.ValorAbatimento, 14), "Abatimento")
   (252, 2, desconto ? "53" : "00", "Desconto")
   (254, 8, desconto ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : "00000000", "Data do desconto")
   (262, 14, cents(t.ValorDesconto, 14), "Valor do desconto")(276, 2, t.Instrucao1, "Instrução 1")
   (278, 2, dias1, "Dias da instrução 1")(280, 2, t.Instrucao2, "Instrução 2")(282, 2, dias2, "Dias da instrução 2")
   (284, 5, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 5), "Multa")(289, 40, PadRight(c.Nome, 40), "Beneficiário")
   (329, 72, Replicate(' ', 72), "Brancos");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// There is no value to return here, so RecusarRemessa has to leave by an exception.
std::string TRUDaBancoBRB::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

void TRUDaBancoBRB::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // Checked before anything is stored, so a file that is not a return leaves the component's date
  // untouched.
  if (UpperCase(Col(h, 3, 7)) != "RETORNO") throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  b.DataArquivo = data8(Col(h, 95, 8));
}

void TRUDaBancoBRB::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SetNossoNumero(Col(l, 71, 12));
  t.SeuNumero = Col(l, 93, 13);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.DataOcorrencia = data8(Col(l, 111, 8));
  t.NumeroDocumento = Col(l, 129, 12);
  // The due date, like the write-off date at the end, is replaced only when the column holds a
  // nonzero number. The occurrence date is assigned unconditionally and becomes null on zeros.
  if (numeroNaoZero(Col(l, 149, 8))) t.SetVencimento(data8(Col(l, 149, 8)));
  t.SetValorDocumento(ValorCentavos(l, 157, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 180, 13);
  t.ValorMoraJuros = ValorCentavos(l, 206, 13);
  t.ValorIOF = ValorCentavos(l, 219, 13);
  t.ValorAbatimento = ValorCentavos(l, 232, 13);
  t.ValorDesconto = ValorCentavos(l, 245, 13);
  t.ValorRecebido = ValorCentavos(l, 258, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 284, 13);
  if (numeroNaoZero(Col(l, 300, 8))) t.DataBaixa = data8(Col(l, 300, 8));
}

}  // namespace boleto
