/*
 * Adapts Uniprime to a second bank, keeping its check digit, barcode, 400 header and code tables
 * for occurrences and species. What changes is the bank's identity, the list of rejection motives,
 * the detail and message records and the 400 return. The 240 return goes straight to the common
 * base class, past the Uniprime readers. In a 400 return the header method also looks at the
 * second line, where the assignor's data stand, before the details are read one by one.
 */
#include "boleto/banks/RUDaUniprimeNortePR.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/RUDaMotivosRetorno400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Writes an amount as whole cents with zeros on the left, a half cent going to the even neighbour:
// 12.345 in 13 positions gives "0000000001234".
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
std::string linhaMensagem(const TRUDaTitulo& t, std::size_t i) {
  return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 80);
}
}  // namespace

// The sizes of agency, account, wallet and nosso número stay as the base constructor left them.
// The detail record writes "084" as a literal, so a change of Numero must be made there too.
TRUDaUniprimeNortePR::TRUDaUniprimeNortePR(TRUDaBanco& owner) : TRUDaUniprime(owner) {
  Digito = 1;
  Nome = "SISPRIME";
  Numero = 84;
}

std::string TRUDaUniprimeNortePR::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  return MotivoRejeicao400(v, motivo, TListaMotivos400::UniprimeNortePR);
}

// Returns two digits of instruction and two of days. A typed Instrucao1 other than zero wins;
// without one, protest days choose 1, or 2 when they are working days, then negativation days
// choose 7, and 3 remains when there are neither. With protest ten calendar days after the due
// date the result is "0110".
std::string TRUDaUniprimeNortePR::CampoInstrucao(const TRUDaTitulo& t) {
  std::int64_t codigo = StrToIntDef(Trim(t.Instrucao1), 0);
  if (codigo == 0) {
    if (t.DiasDeProtesto() >= 1)
      codigo = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diUteis ? 2 : 1;
    else
      codigo = t.DiasDeNegativacao() >= 1 ? 7 : 3;
  }
  std::int64_t dias = 0;
  // The days are counted from the title's dates even when the code was typed. Codes 3 and 99 carry
  // no days, giving "0300" and "9900"; a code outside the list is replaced by zero and gives
  // "0000".
  switch (codigo) {
    case 1: dias = DaysBetween(t.Vencimento(), t.DataProtesto()); break;
    // Without a due date there is nothing to count from; the zero then fails the range test below
    // and the title is refused.
    case 2: dias = t.Vencimento().isNull() ? 0 : DiasUteisEntre(t.Vencimento(), t.DataProtesto()); break;
    case 7: dias = DaysBetween(t.Vencimento(), t.DataNegativacao()); break;
    case 3:
    case 99: break;
    default: codigo = 0; break;
  }
  // Applies to the three codes that carry days, with 5 and 55 themselves accepted. The other codes
  // keep zero days and must not be caught by the lower limit.
  if ((codigo == 1 || codigo == 2 || codigo == 7) && (dias < 5 || dias > 55))
    throw ERUDaBoletoException("O número de dias a protestar / negativar deve ser mínimo 05 a máximo 55 dias");
  return IntZero(codigo, 2) + IntZero(dias, 2);
}

// Appends the detail and, if the title has messages, a second record. Unlike the Uniprime detail,
// this one has separate fields for district, city and state, and leaves the messages to the second
// record.
void TRUDaUniprimeNortePR::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nossoNumero = PadLeft(Digits(t.NossoNumero()), 11, '0');
  std::string digito;
  // Only a bank-issued title with an empty or zero number goes out with zeros and digit "0" by
  // this branch; another title uses its stored number, and its digit is calculated unless that
  // number is empty.
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite && nossoNumero == std::string(11, '0')) {
    digito = "0";
  } else {
    nossoNumero = t.NossoNumero();
    digito = t.NossoNumero().empty() ? "0" : CalcularDigitoVerificador(t);
  }
  const std::string carteira = IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3);
  const std::string agencia = IntZero(StrToIntDef(Digits(c.Agencia()), 0), 5);
  const std::string conta = IntZero(StrToIntDef(Digits(c.Conta()), 0), 7);
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  // A discount date before the year 2000 counts as not informed and is written as zeros; the
  // discount amount is written regardless of it.
  const bool descontoValido = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};

  // CampoInstrucao is called while this record is being built, so a title refused for its number
  // of days throws before any line has been appended to the file.
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 19, Replicate(' ', 19), "Brancos")(21, 1, "0", "Zero")
   (22, 3, carteira, "Carteira")(25, 5, agencia, "Agência")(30, 7, conta, "Conta")
   (37, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (63, 3, "084", "Banco")(66, 1, t.PercentualMulta.isPositive() ? "2" : "0", "Multa")
   (67, 4, NumeroSemCorte(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4), "Percentual de multa")
   (71, 11, PadLeft(nossoNumero, 11, '0'), "Nosso número")(82, 1, digito, "Dígito do nosso número")
   (83, 10, Replicate(' ', 10), "Brancos")
   (93, 1, t.CarteiraEnvio == TRUDaCarteiraEnvio::tceCedente ? "2" : "1", "Emissão")
   (94, 15, Replicate(' ', 15), "Brancos")(109, 2, CodigoMovimento(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 8, Replicate(' ', 8), "Brancos")(148, 2, CodigoEspecie(t.EspecieDoc), "Espécie")(150, 1, "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 4, CampoInstrucao(t), "Instruções")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, descontoValido ? FormatDate(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, Replicate(' ', 13), "Brancos")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, Replicate(' ', 12), "Brancos")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 20, PadRight(s.Bairro, 20), "Bairro")
   (355, 38, PadRight(s.Cidade, 38), "Cidade")(393, 2, PadRight(s.UF, 2), "UF")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // Appended before the message record is built, so the list has already grown and both sequence
  // numbers use size plus 1: after three lines, the detail is 4 and the message 5.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  // One message is enough for a second record, since the detail holds none. Indexes 0 to 3 are
  // written, and missing ones are blank.
  if (t.Mensagem.empty()) return;
  TRegistroCNAB m("mensagem tipo 2", &t);
  m(1, 1, "2", "Identificação")(2, 80, linhaMensagem(t, 0), "Mensagem 1")(82, 80, linhaMensagem(t, 1), "Mensagem 2")
   (162, 80, linhaMensagem(t, 2), "Mensagem 3")(242, 80, linhaMensagem(t, 3), "Mensagem 4")
   (322, 73, Replicate(' ', 73), "Brancos")(395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(m.Texto(400)));
}

// --- returns ---------------------------------------------------------------------------

// The CNAB 240 return is the generic layout's, not Uniprime's.
void TRUDaUniprimeNortePR::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  // The qualified name skips the inherited Uniprime version. The same holds for the two segment
  // readers below; without these overrides the Uniprime columns would apply again.
  TRUDaBancoClass::LerHeaderRetorno240(retorno);
}
void TRUDaUniprimeNortePR::LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) {
  TRUDaBancoClass::LerSegmentoTRetorno240(linha, t);
}
void TRUDaUniprimeNortePR::LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) {
  TRUDaBancoClass::LerSegmentoRetorno240(segmento, linha, t);
}

// Takes the bank, company code, dates and file number from the first line and the assignor's data
// from the second. The bank number is checked before anything is stored. Date and number are kept
// even if the company code is refused later.
void TRUDaUniprimeNortePR::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  const std::string codigo = Trim(Col(h, 27, 20));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  b.DataCreditoLanc = ParseDDMMYY(Col(h, 380, 6));
  // A file with a header alone has no second line; an empty view takes its place, so that no
  // element past the end is read.
  const std::string_view segunda = retorno.size() > 1 ? retorno[1] : std::string_view();
  const std::string nome = Trim(Col(segunda, 30, 37));
  const std::string agencia = Trim(Col(segunda, 26, static_cast<std::size_t>(TamanhoAgencia)));
  const std::string conta = Trim(Col(segunda, 30, static_cast<std::size_t>(TamanhoConta)));
  const std::string digitoConta = Col(segunda, 37, 1);
  const bool fisica = StrToIntDef(Col(segunda, 2, 2), 0) == 11;
  // Both cuts end at column 17: the 11 digits of an individual are the last ones of the
  // 14-position field.
  const std::string inscricao = fisica ? Col(segunda, 7, 11) : Col(segunda, 4, 14);
  ValidarDadosRetorno(agencia, conta);
  TRUDaCedente& c = Cedente();
  // Compared only when the assignor is not taken from the file. The agreement is filled to 20
  // digits first, so "123" matches a field of seventeen zeros followed by 123.
  if (!b.LeCedenteRetorno && codigo != PadLeft(c.Convenio, 20, '0'))
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido");
  c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    try {
      c.SetCNPJCPF(inscricao);
    } catch (const ERUDaBoletoException&) {
      // a number that does not validate leaves the assignor's
    }
    c.CodigoCedente = codigo;
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
  }
}

// Leaves the occurrences object unused: the type comes from this bank's own CodOcorrenciaToTipo.
void TRUDaUniprimeNortePR::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  const std::string ocorrencia = Trim(Col(l, 109, 2));
  // Blanks are accepted and count as code 0, which has no row and gives
  // toRetornoOutrasOcorrencias; other text that is not a number is refused here, before the
  // default of StrToIntDef could hide it.
  if (!ocorrencia.empty() && !IsInteger(ocorrencia))
    throw ERUDaBoletoException("Código de ocorrência inválido: \"" + Col(l, 109, 2) + "\"");
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(ocorrencia, 0)));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // Looks at the day alone; "00" there leaves the due date as it was.
  if (Col(l, 147, 2) != "00") t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  // Nosso número and wallet are read from the same columns in which the remittance detail writes
  // them, 71 and 22, so the wallet has three positions here.
  t.SetNossoNumero(Col(l, 71, 11));
  t.SetCarteira(Col(l, 22, 3));
  // Blanks or zeros count as no credit date and are not passed to the date parser.
  if (StrToIntDef(Col(l, 296, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
  // Comes last, when the title already has its occurrence type; the bank itself is passed along.
  LerMotivosRetorno400(*this, l, t, TFormaMotivo::Numero);
}

}  // namespace boleto
