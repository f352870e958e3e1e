/*
 * Builds the CNAB 400 remittance records of bank 336, reads the CNAB 400 return, and supplies the
 * bank's bar code and printed field texts; the 240 entry points only throw. On the way out, the
 * header goes first, then each title adds a 710-column detail and, when its message is too long
 * for that, a 400-column message record. Sequence numbers come from the size of the shared line
 * list, so records must be appended in file order, one entry per record. On the way back, the
 * header is checked against the bank number, and each detail line then fills a title.
 */
#include "boleto/banks/RUDaBancoC6.h"

#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/RUDaRetornoTitulo400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

// Amount as whole cents, zero-filled to n columns. Halves go to the even cent: 150.25 with n = 13
// gives "0000000015025", while 12.345 gives 1234 cents.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// A date from 2000 on, else zeros (or blanks) of the mask's width.
std::string dataDesde2000(const rtl::Date& d, const std::string& mascara, char vazio = '0') {
  // The null test comes first so that a null date is never compared. A date of 31/12/1999 with
  // mask "ddmmyy" gives "000000", which keeps the field six columns wide.
  return (!d.isNull() && d >= rtl::Date{2000, 1, 1}) ? FormatDate(d, mascara) : std::string(mascara.size(), vazio);
}
// Joins the trimmed lines with one space. No separator is written while the result is still empty,
// so blank lines at the start leave no gap; a blank line in the middle still adds its own space.
std::string juntar(const std::vector<std::string>& linhas) {
  std::string r;
  for (const auto& l : linhas) {
    if (!r.empty()) r += " ";
    r += Trim(l);
  }
  return r;
}
const char* kNaoPermitido = "Não permitido para o layout deste banco.";

}  // namespace

TRUDaBancoC6::TRUDaBancoC6(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 0;
  Nome = "C6BANK";
  Numero = 336;
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  LayoutVersaoArquivo = 22;
  LayoutVersaoLote = 0;
  ModuloMultiplicadorInicial = 2;
  ModuloMultiplicadorFinal = 7;
  CodigosMoraAceitos = "0";
  // The detail carries the assignor, e-mail and partial-payment block after position 400.
  LarguraDetalheNFe400 = 710;
}

// Reads the result left in Modulo, so the digit calculation must have run before. A ModuloFinal of
// 1 is shown as the letter P instead of a number, which is why the digit is handled as text.
std::string TRUDaBancoC6::TextoDigitoFinal() {
  return Modulo.ModuloFinal == 1 ? "P" : std::to_string(Modulo.DigitoFinal);
}

// The parts add up to the 25 positions of the free field: 12 for the code, 10 for the number, 2
// for the wallet and 1 for who issues. Only the code is padded here ("1234" becomes
// "000000001234"), so the number and the wallet must already arrive at full width.
std::string TRUDaBancoC6::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(Digits(c.CodigoCedente), 12, '0') + t.NossoNumero() + t.Carteira() +
         (c.ResponEmissao == TRUDaResponEmissao::tbCliEmite ? "4" : "3");
}

// The number is shown without its check digit, although the remittance detail sends that digit in
// column 74.
std::string TRUDaBancoC6::MontarCampoNossoNumero(TRUDaTitulo& t) { return t.NossoNumero(); }

std::string TRUDaBancoC6::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  // Going through an integer drops the leading zeros, so "000000001234" is shown as "1234"; a code
  // that is not a number is shown as 0.
  return c.Agencia() + " / " + std::to_string(StrToIntDef(Trim(c.CodigoCedente), 0));
}

std::string TRUDaBancoC6::DefineCodigoTipoPagamento(TTipo_Pagamento v) {
  switch (v) {
    case TTipo_Pagamento::tpAceita_Qualquer_Valor: return "1";
    case TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo: return "2";
    case TTipo_Pagamento::tpSomente_Valor_Minimo: return "4";
    // Not accepting a different amount falls here, together with any value not named above.
    default: return "3";
  }
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoC6::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each call gives start column, width, text and label. Each field starts where the previous one
  // ends (1 + 11 = 12, 12 + 8 = 20), so changing a width means moving all that follow. Modalidade
  // "2" sends zeros in place of the account. The sequence is fixed at 000001 because the header is
  // the first record.
  r(1, 11, "01REMESSA01", "Identificação")(12, 8, "COBRANCA", "Serviço")(20, 7, Replicate(' ', 7), "Brancos")
   (27, 12, PadLeft(c.CodigoCedente, 12, '0'), "Código do beneficiário")(39, 8, Replicate(' ', 8), "Brancos")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, IntZero(Numero, 3), "Banco")(80, 15, Replicate(' ', 15), "Brancos")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 8, Replicate(' ', 8), "Brancos")
   (109, 12, c.Modalidade == "2" ? Replicate('0', 12) : PadLeft(c.Conta() + c.ContaDigito, 12, '0'), "Conta")
   (121, 266, Replicate(' ', 266), "Brancos")(387, 8, IntZero(numeroRemessa, 8), "Número da remessa")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

std::string TRUDaBancoC6::GerarRegistroHeader240(int) { throw ERUDaBoletoException(kNaoPermitido); }

void TRUDaBancoC6::LerRetorno240(const TArquivoRetorno&) { throw ERUDaBoletoException(kNaoPermitido); }

// Appends one or two records and may shorten t.Mensagem on the way, so the title is not left as it
// came in.
void TRUDaBancoC6::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  // The interest column carries an amount per day, so an amount with another code would be
  // misread. The test runs before the title or the list is touched; without interest, any code
  // passes.
  if (t.ValorMoraJuros.isPositive() && t.CodigoMoraJuros != TRUDaCodigoJuros::cjValorDia)
    throw ERUDaBoletoException(
        "Não é permitido CodigoMoraJuros diferente de cjValorDia para este banco, o valor informado é ao dia R$, "
        "informado o enumerador : " +
        std::string(EnumName(t.CodigoMoraJuros)));
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string digito = CalcularDigitoVerificador(t);
  const rtl::Decimal multa = RUDaBanco().BancoClass().CalcularPadraoMulta(t);
  std::string mensagem;
  // The detail has room for 30 characters of message. A joined text of 75 characters puts 30 there
  // and leaves 45 in t.Mensagem for MontaInstrucoesCNAB400; with 30 or fewer the list ends empty
  // and no message record follows.
  if (!t.Mensagem.empty()) {
    const std::string texto = juntar(t.Mensagem);
    mensagem = Copy(texto, 1, 30);
    const std::string resto = Copy(texto, 31, std::string::npos);
    // The title keeps only what did not fit in the detail, for the message record.
    t.Mensagem.clear();
    if (!resto.empty()) t.Mensagem.push_back(resto);
  }
  // Fills the minimum and maximum columns. Zero gives 13 blanks, a positive amount is written in
  // cents, and a negative amount selects the percentage instead, so 10 percent becomes
  // "0000000001000".
  auto faixa = [](rtl::Decimal valor, rtl::Decimal percentual) {
    if (valor.raw() == 0) return Replicate(' ', 13);
    return valor.raw() > 0 ? cents(valor, 13) : cents(percentual, 13);
  };
  // Both limits must be set; with only one, column 681 stays blank.
  const bool minMax = ad.ValorMinPagamento.raw() != 0 && ad.ValorMaxPagamento.raw() != 0;
  const bool parcial = ad.QtdePagamentoParcial != 0 && ad.TipoPagamento != TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The company's number and the document number stand in for each other when one is empty. Wallet
  // 20 sends 336 as the issuing bank, any other sends 000. The second and third discounts use
  // blanks when absent, while the first uses zeros. The fine is rounded to a whole number, halves
  // to even, so 2.5 is sent as "02".
  r(1, 2, "10", "Identificação")(3, 1, CodigoTipoInscricaoCedente(), "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 12, PadLeft(c.CodigoCedente, 12, '0'), "Código do beneficiário")(30, 8, Replicate(' ', 8), "Brancos")
   (38, 25, PadRight(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 25), "Uso da empresa")
   (63, 1, "0", "Zero")(64, 10, t.NossoNumero(), "Nosso número")(74, 1, digito, "Dígito do nosso número")
   (75, 8, Replicate(' ', 8), "Brancos")
   (83, 3, StrToIntDef(Trim(t.Carteira()), 0) == 20 ? "336" : "000", "Banco emissor")
   (86, 21, Replicate(' ', 21), "Brancos")(107, 2, PadLeft(t.Carteira(), 2, '0'), "Carteira")
   (109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo), "Movimento")
   (111, 10, PadRight(t.NumeroDocumento.empty() ? t.SeuNumero : t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 8, Replicate(' ', 8), "Brancos")(148, 2, PadLeft(DefineEspecieDoc(t), 2), "Espécie")(150, 1, "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 4, InstrucoesProtestoBaixa(t), "Instruções")(161, 13, cents(t.ValorMoraJuros, 13), "Juros ao dia")
   (174, 6, dataDesde2000(t.DataDesconto, "ddmmyy"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 6, dataDesde2000(t.DataMulta, "ddmmyy"), "Data da multa")
   (199, 7, Replicate(' ', 7), "Brancos")(206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, CodigoTipoPessoaSacado(t), "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(mensagem, 30), "Mensagem")(382, 1, t.PercentualMulta.isPositive() ? "2" : "0", "Código da multa")
   (383, 2, PadLeft(std::to_string(multa.scaled(0, rtl::Rounding::HalfEven)), 2, '0'), "Multa")(385, 1, " ", "Branco")
   (386, 6, dataDesde2000(t.DataMoraJuros, "ddmmyy"), "Data dos juros")
   (392, 2, NumeroSemCorte(t.DiasDeProtesto(), 2), "Dias de protesto")(394, 1, " ", "Branco")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial")
   (401, 2, PadLeft(CodigoTipoInscricaoCedente(), 2, '0'), "Tipo de inscrição do beneficiário")
   (403, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF do beneficiário")
   (417, 40, PadRight(c.Nome, 40), "Nome do beneficiário")
   (457, 40, PadRight(c.Logradouro + " " + c.NumeroRes + " " + c.Complemento, 40), "Endereço do beneficiário")
   (497, 15, PadRight(c.Cidade, 15), "Cidade do beneficiário")(512, 2, PadRight(c.UF, 2), "UF do beneficiário")
   (514, 8, PadRight(Digits(c.CEP), 8), "CEP do beneficiário")(522, 120, PadRight(s.Email, 120), "E-mail do pagador")
   (642, 6, dataDesde2000(ad.DataDesconto2, "ddmmyy", ' '), "Data do desconto 2")
   (648, 13, ad.ValorDesconto2.isPositive() ? cents(ad.ValorDesconto2, 13) : Replicate(' ', 13), "Desconto 2")
   (661, 6, dataDesde2000(ad.DataDesconto3, "ddmmyy", ' '), "Data do desconto 3")
   (667, 13, ad.ValorDesconto3.isPositive() ? cents(ad.ValorDesconto3, 13) : Replicate(' ', 13), "Desconto 3")
   (680, 1, DefineCodigoTipoPagamento(ad.TipoPagamento), "Tipo de pagamento")
   (681, 1, !minMax ? " " : ad.PercentualMinPagamento.isPositive() ? "P" : "V", "Valor ou percentual")
   (682, 13, faixa(ad.ValorMinPagamento, ad.PercentualMinPagamento), "Mínimo")
   (695, 13, faixa(ad.ValorMaxPagamento, ad.PercentualMaxPagamento), "Máximo")(708, 1, " ", "Branco")
   (709, 2, parcial ? PadLeft(std::to_string(ad.QtdePagamentoParcial), 2, '0') : "  ", "Pagamentos parciais");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(710)));
  // Must come after the detail is appended: the size then equals the detail's own sequence number.
  // With only a header before it, the detail is 000002 and the message record 000003.
  std::string tipo2 = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  if (!tipo2.empty()) remessa.push_back(MaiusculasDoRegistro(std::move(tipo2)));
}

// Splits what the detail left of the message into four blocks of 80. A rest of 200 characters
// fills two blocks and half of the third; text beyond 320 is not written. An empty result tells
// the caller to append nothing.
std::string TRUDaBancoC6::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  const std::string texto = juntar(t.Mensagem);
  if (texto.empty()) return {};
  TRegistroCNAB r("mensagens tipo 2", &t);
  r(1, 1, "2", "Identificação")(2, 80, PadRight(Copy(texto, 1, 80), 80), "Mensagem 1")
   (82, 80, PadRight(Copy(texto, 81, 80), 80), "Mensagem 2")(162, 80, PadRight(Copy(texto, 161, 80), 80), "Mensagem 3")
   (242, 80, PadRight(Copy(texto, 241, 80), 80), "Mensagem 4")(322, 44, Replicate(' ', 44), "Brancos")
   (366, 10, PadRight(t.SeuNumero, 10), "Seu número")(376, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (382, 13, cents(t.ValorDocumento(), 13), "Valor")(395, 6, IntZero(nRegistro + 1, 6), "Sequencial");
  return r.Texto(400);
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoC6::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 makes an unreadable bank code fail like a different bank's, before anything
  // is stored.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  // A zero or blank date leaves DataArquivo as it was.
  if (StrToIntDef(Col(h, 125, 6), 0) > 0) b.DataArquivo = ParseDDMMYY(Col(h, 125, 6));
  // The assignor is read and checked on the first detail: a file without movement (a
  // header and its trailer) has none, and gives an empty list.
  LerCedentePrimeiroDetalhe400(RUDaBoleto(), retorno, Col);
}

void TRUDaBancoC6::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  using TO = TRUDaTipoOcorrencia;
  t.SeuNumero = Col(l, 38, 25);
  t.SetNossoNumero(Col(l, 63, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  t.SetCarteira(Col(l, 107, 2));
  t.NumeroDocumento = Col(l, 117, 10);
  // The occurrence has to be known before the reasons below, since the same reason code is looked
  // up by occurrence type. An unreadable code is looked up as 0.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  const TO tipo = t.OcorrenciaOriginal.Tipo;
  if (tipo == TO::toRetornoBaixaRejeitada || tipo == TO::toRetornoInstrucaoRejeitada ||
      tipo == TO::toRetornoRegistroRecusado) {
    // Three two-column codes, at 378, 380 and 382. An empty one is skipped without ending the
    // loop, so a later one is still read.
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string m = Col(l, 378 + 2 * k, 2);
      if (m == "00" || Trim(m).empty()) continue;  // blanks are no code
      // Code and description are added together, so the same index in both lists refers to the
      // same reason.
      t.MotivoRejeicaoComando.push_back(m);
      // The reason texts are numbered: a code that is not a number has none.
      t.DescricaoMotivoRejeicaoComando.push_back(
          IsInteger(m) ? CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(StrToInt(m)))
                       : CodMotivoRejeicaoToDescricao(tipo, m));
    }
  }
  if (StrToIntDef(Col(l, 111, 6), 0) > 0) t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  if (std::string especie; retorno400::Especie(Col(l, 174, 2), "OUT", especie)) t.EspecieDoc = especie;
  retorno400::Caracteristica(Col(l, 108, 1), t);
  // A zero or blank due date is not parsed and the title keeps the one it has; the occurrence and
  // credit dates follow the same rule.
  if (StrToIntDef(Col(l, 147, 6), 0) > 0) t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  // From here five amounts of 13 columns follow each other without a gap, from 228 to 292, so
  // their start columns must move together.
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  if (StrToIntDef(Col(l, 296, 6), 0) > 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
}

}  // namespace boleto
