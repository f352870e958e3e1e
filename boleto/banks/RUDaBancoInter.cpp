/*
 * Turns titles into the barcode, the printed fields and the 400-column remittance lines, and reads
 * 400-column return lines back into titles. The header, detail and trailer writers append to one
 * list, and its size gives the detail and trailer their sequence numbers, so the header must go in
 * first and the trailer last. On return, the header reader checks the bank number and keeps the
 * assignor's name for the detail reader, so it must run before any detail. The CNAB 240 entry
 * points throw instead of producing or reading anything.
 */
#include "boleto/banks/RUDaBancoInter.h"

#include <filesystem>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

// Rounds to two decimals, half to even, and drops the decimal point: 150.75 with n = 13 becomes
// "0000000015075".
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Words joined by single blanks, without blanks at either end.
std::string espacosSimples(const std::string& s) {
  std::string r;
  // A blank is only remembered here and is written when the next other character arrives. Leading
  // blanks are dropped because r is still empty, and trailing ones because nothing follows them: "
  // RUA  A " becomes "RUA A".
  bool branco = false;
  for (char c : s) {
    if (c == ' ') {
      branco = !r.empty();
      continue;
    }
    if (branco) r += ' ';
    branco = false;
    r += c;
  }
  return r;
}

// Any kind of discount without a case here, including none at all, is sent as "0".
std::string codigoDesconto(TRUDaTipoDesconto v) {
  using TD = TRUDaTipoDesconto;
  switch (v) {
    case TD::tdValorFixoAteDataInformada: return "1";
    case TD::tdPercentualAteDataInformada: return "4";
    case TD::tdValorAntecipacaoDiaCorrido: return "2";
    case TD::tdValorAntecipacaoDiaUtil: return "3";
    case TD::tdPercentualSobreValorNominalDiaCorrido: return "5";
    case TD::tdPercentualSobreValorNominalDiaUtil: return "6";
    default: return "0";
  }
}

const char* kNaoPermitido = "Não permitido para o layout deste banco.";

}  // namespace

TRUDaBancoInter::TRUDaBancoInter(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Nome = "INTER";
  Numero = 77;
  Digito = 9;
  // Agency 4, wallet 3, assignor code 7 and nosso número 11 make up the 25 digits of the barcode's
  // free field, so these widths cannot change independently of MontarCodigoBarras.
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 9;
  TamanhoCarteira = 3;
  CodigosMoraAceitos = "012";
}

std::string TRUDaBancoInter::GetLocalPagamento() { return "Pagavel em qualquer banco até o vencimento."; }

std::string TRUDaBancoInter::MontarCodigoBarras(TRUDaTitulo& t) {
  // Empty, non-numeric and zero numbers all end up as 0 here and are refused, since a barcode
  // built on them would identify no title.
  if (StrToIntDef(t.NossoNumero(), 0) == 0)
    throw ERUDaBoletoException("Banco " + Nome + " Nosso Número não Informado");
  const TRUDaCedente& c = Cedente();
  // The pieces are 3 + 1 + 4 + 10 + 25 digits, 43 in all, to which the check digit is added.
  // Agency and wallet are joined without padding, so they must already have their full width.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               c.Agencia() + t.Carteira() + PadLeft(c.CodigoCedente, 7, '0') +
                               PadLeft(t.NossoNumero(), 11, '0'));
}

std::string TRUDaBancoInter::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string n = PadLeft(t.NossoNumero(), 11, '0');
  // No digit is calculated: the eleventh digit of the number is simply printed after the hyphen,
  // so "12345678901" appears as "1234567890-1".
  return c.Agencia() + c.AgenciaDigito + "/" + t.Carteira() + "/" + Copy(n, 1, 10) + "-" + Copy(n, 11, 1);
}

std::string TRUDaBancoInter::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + c.AgenciaDigito + "/" + c.Conta();
}

std::string TRUDaBancoInter::CalcularNomeArquivoRemessa() {
  TRUDaBoleto& b = RUDaBoleto();
  // The number comes from NumeroArquivo, while GerarRegistroHeader400 stores its own argument in
  // the same field, so the later of the two calls decides what fNumeroRemessa holds.
  fNumeroRemessa = b.NumeroArquivo;
  // Seven digits at least; a longer number is written whole.
  const std::string numero = std::to_string(fNumeroRemessa);
  // Replaces whatever name the boleto had: number 42 gives "CI400_001_0000042.rem". The returned
  // path also includes the remittance folder.
  b.NomeArqRemessa = "CI400_001_" + (numero.size() < 7 ? PadLeft(numero, 7, '0') : numero) + ".rem";
  return (std::filesystem::path(b.DirArqRemessa) / b.NomeArqRemessa).string();
}

// Both overrides throw before touching any state, so a CNAB 240 run stops at once.
std::string TRUDaBancoInter::GerarRegistroHeader240(int) { throw ERUDaBoletoException(kNaoPermitido); }
void TRUDaBancoInter::LerRetorno240(const TArquivoRetorno&) { throw ERUDaBoletoException(kNaoPermitido); }

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoInter::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  fNumeroRemessa = numeroRemessa;
  // Each group gives a 1-based start column, a width, the value and a field label. The fields
  // follow one another without gaps, from column 1 to 400, so changing one width means moving
  // every later start. The sequence number is fixed at 000001, which holds only when this is the
  // first line.
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, Replicate(' ', 20), "Brancos")(47, 30, PadRight(Cedente().Nome, 30), "Nome")
   (77, 3, IntZero(Numero, 3), "Banco")(80, 15, PadRight("INTER", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 10, Replicate(' ', 10), "Brancos")
   (111, 7, IntZero(numeroRemessa, 7), "Número da remessa")(118, 277, Replicate(' ', 277), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoInter::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const bool multa = t.PercentualMulta.isPositive();
  // One scaled number serves both kinds of fine: 2.00 gives 200, written as cents in the 13-digit
  // amount field when the fine is a fixed value, or as hundredths of a percent ("0200") in the
  // rate field otherwise.
  const std::int64_t multaCentesimos = t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven);
  std::string baixa = "00";
  if (!ad.DataLimitePagto.isNull() && !t.Vencimento().isNull()) {
    // Only the exact distances 30 and 60 are passed on. A payment limit 45 days from the due date,
    // or a missing date, leaves "00".
    const std::int64_t dias = DaysBetween(t.Vencimento(), ad.DataLimitePagto);
    if (dias == 30) baixa = "30";
    else if (dias == 60) baixa = "60";
  }
  // This code also decides which interest fields are filled below: "1" fills the daily amount, "2"
  // the rate, and "0" leaves both and the date at zeros. Any interest code other than cjValorDia
  // is treated as a rate, so 1.50 goes out as "0150".
  const std::string juros = !t.ValorMoraJuros.isPositive()                               ? "0"
                            : t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia ? "1"
                                                                                  : "2";
  const std::int64_t jurosCentesimos = t.ValorMoraJuros.scaled(2, rtl::Rounding::HalfEven);
  const std::string mensagem = Join(t.Mensagem, " ");
  // An absent part, such as the complement, would leave two blanks in a row. Collapsing them saves
  // room, because the whole address shares 40 columns.
  const std::string endereco = espacosSimples(RemoveAccents(s.Logradouro + " " + s.Numero + " " + s.Complemento + " " +
                                                            s.Bairro + " " + s.Cidade + " " + s.UF));
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                  : "99";
  // The nosso número goes out as zeros because the bank assigns it, and LerDetalheRetorno400 later
  // picks it up. The sequence number is the count of lines already in the list plus one, so the
  // first title after the header gets 000002.
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 19, Replicate(' ', 19), "Brancos")(21, 7, "1120001", "Carteira e agência")
   (28, 10, PadLeft(c.Conta() + c.ContaDigito, 10, '0'), "Conta")(38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (63, 3, "   ", "Brancos")(66, 1, !multa ? "0" : t.MultaValorFixo ? "1" : "2", "Código da multa")
   (67, 13, multa && t.MultaValorFixo ? IntZero(multaCentesimos, 13) : Replicate('0', 13), "Valor da multa")
   (80, 4, multa && !t.MultaValorFixo ? IntZero(multaCentesimos, 4) : "0000", "Percentual da multa")
   (84, 6, multa && !t.DataMulta.isNull() ? DataOuZeros(t.DataMulta, "ddmmyy") : "000000", "Data da multa")
   (90, 11, Replicate('0', 11), "Nosso número")(101, 8, Replicate(' ', 8), "Brancos")(109, 2, "01", "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 2, baixa, "Dias para baixa")(142, 6, Replicate(' ', 6), "Brancos")
   (148, 2, t.EspecieDoc == "DM" ? "01" : PadLeft(t.EspecieDoc, 2), "Espécie")(150, 1, "N", "Aceite")
   (151, 9, Replicate(' ', 9), "Brancos")(160, 1, juros, "Código dos juros")
   (161, 13, juros == "1" ? IntZero(jurosCentesimos, 13) : Replicate('0', 13), "Juros ao dia")
   (174, 4, juros == "2" ? PadLeft(std::to_string(jurosCentesimos), 4, '0') : "0000", "Taxa de juros")
   (178, 6, juros == "0" ? "000000" : DataJurosMora(t, "ddmmyy"), "Data dos juros")
   (184, 1, codigoDesconto(t.TipoDesconto), "Código do desconto")(185, 13, cents(t.ValorDesconto, 13), "Desconto")
   (198, 4, "0000", "Taxa do desconto")
   (202, 6, t.ValorDesconto.isPositive() ? DataOuZeros(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (208, 13, cents(t.ValorAbatimento, 13), "Abatimento")(221, 2, pessoa, "Tipo de inscrição do pagador")
   (223, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (237, 40, PadRight(RemoveAccents(s.NomeSacado), 40), "Nome")(277, 40, PadRight(endereco, 40), "Endereço")
   (317, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")(325, 70, PadRight(mensagem, 70), "Mensagem")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoInter::GerarRegistroTrailler400(TStringList& remessa) {
  // n counts the lines before the trailer. With a header and three titles it is 4, which gives
  // 000003 titles and sequence 000005. The count relies on one header and exactly one line for
  // each title.
  const auto n = static_cast<std::int64_t>(remessa.size());
  TRegistroCNAB r("trailer", nullptr);
  r(1, 1, "9", "Identificação")(2, 6, IntZero(n - 1, 6), "Quantidade de títulos")
   (8, 387, Replicate(' ', 387), "Brancos")(395, 6, IntZero(n + 1, 6), "Sequencial");
  remessa.push_back(r.Texto(400));
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoInter::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  // The list must hold at least one line.
  const std::string_view h = retorno[0];
  // Text that is not a number becomes -1, which never equals the bank number, so a foreign or
  // damaged header raises the same error.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  nomeCedenteRetorno_ = Trim(Col(h, 47, 30));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
}

void TRUDaBancoInter::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  // The assignor is shared by all the titles, so with this flag on each detail line writes its
  // name, agency and account again.
  if (b.LeCedenteRetorno) {
    c.Nome = nomeCedenteRetorno_;
    t.SetCarteira(Col(l, 21, 3));
    c.SetAgencia(Col(l, 24, 4));
    c.SetConta(Col(l, 28, 10));
  }
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 98, 10);
  // Runs whether or not the assignor is read, and replaces the wallet taken from column 21 above.
  t.SetCarteira(Col(l, 87, 3));
  // A code that is not numeric becomes 0, which the table does not have, so the occurrence ends up
  // as toTipoOcorrenciaNenhum.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 90, 2), 0)));
  // A refused entry carries the bank's own text of the reasons.
  if (t.OcorrenciaOriginal.Tipo == TRUDaTipoOcorrencia::toRetornoRegistroRecusado)
    t.DescricaoMotivoRejeicaoComando.push_back(Col(l, 241, 140));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 92, 6));
  t.EspecieDoc = "DM";
  // Zeros or blanks mean no date was sent, and the title then keeps the due date it had. The
  // credit date below follows the same rule.
  if (StrToIntDef(Col(l, 119, 6), 0) > 0) t.SetVencimento(ParseDDMMYY(Col(l, 119, 6)));
  t.SetValorDocumento(ValorCentavos(l, 125, 13));
  t.ValorRecebido = ValorCentavos(l, 160, 13);
  t.SetNossoNumero(Col(l, 71, 11));
  t.Sacado().NomeSacado = Col(l, 182, 40);
  t.Sacado().CNPJCPF = Trim(Col(l, 227, 14));
  if (StrToIntDef(Col(l, 173, 6), 0) > 0) t.DataCredito = ParseDDMMYY(Col(l, 173, 6));
}

}  // namespace boleto
