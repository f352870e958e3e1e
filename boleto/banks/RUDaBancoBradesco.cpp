/*
 * Writes a title for bank 237 as CNAB 400 lines or CNAB 240 segments, and builds the parts of the
 * printed slip that depend on the bank. NossoNumeroEDigitoRemessa settles the title number and
 * digit that a title's CNAB 400 records share. Those records are numbered from the length of the
 * remittance list, so the order of appending is part of the result. The CNAB 240 side keeps its
 * own counter, fpSequencialLote, which the header clears and the segments raise, so the header
 * must come before the titles. Return lines of type 4 add PIX data to a title that was read
 * earlier.
 */
#include "boleto/banks/RUDaBancoBradesco.h"

#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaPIXBRCode.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

TRUDaBancoBradesco::TRUDaBancoBradesco(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 237;
  Digito = 2;
  Nome = "BRADESCO";
  // These sizes make up the bar code free field: 4 of agency, 2 of carteira, 11 of title number
  // and 7 of account, plus the closing zero, give its 25 characters.
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  LayoutVersaoArquivo = 84;
  LayoutVersaoLote = 42;
  DensidadeGravacao = "06250";
  ModuloMultiplicadorInicial = 0;
  ModuloMultiplicadorFinal = 7;
  CodParametroMovimento = "MX";
  // The same width that MontarRegistroTransacao400 gives a line carrying an NF-e key (400 + 44);
  // the two must change together.
  LarguraDetalheNFe400 = 444;
}

// --- nosso número, barcode -------------------------------------------------------------

std::string TRUDaBancoBradesco::TextoDigitoFinal() {
  // Works on the remainder left in Modulo, so the modulo calculation has to run first. Remainder 4
  // gives "7" (11 - 4). Remainders 1 and 0 need their own answers, because the subtraction would
  // give 10 and 11, too wide for a one-character digit.
  const int r = Modulo.ModuloFinal;
  if (r == 1) return "P";
  if (r == 0) return "0";
  return std::to_string(11 - r);
}

// The digit is calculated at each call, so it follows a changed number or carteira. It can be the
// letter P, so the result must be handled as text.
std::string TRUDaBancoBradesco::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

// Gives the number and digit for the remittance records. When the bank issues the slip, a title
// may have no number yet: an empty number, or one of eleven zeros, goes out as zeros with digit
// "0", so that no digit is calculated for it. Otherwise the title's number is passed on as it
// stands, even when empty, and only the digit falls back to "0".
void TRUDaBancoBradesco::NossoNumeroEDigitoRemessa(std::string& nossoNumero, std::string& digito,
                                                   const TRUDaTitulo& t) {
  nossoNumero = "0";
  digito = "0";
  const std::string& nn = t.NossoNumero();
  if (Cedente().ResponEmissao == TRUDaResponEmissao::tbBancoEmite) {
    const std::string zeros(static_cast<std::size_t>(TamanhoMaximoNossoNum), '0');
    if (!nn.empty() && nn != zeros) {
      nossoNumero = nn;
      digito = CalcularDigitoVerificador(t);
    } else {
      // The length is asked for by carteira rather than taken from TamanhoMaximoNossoNum, so the
      // run of zeros follows whatever width CalcularTamMaximoNossoNumero answers.
      nossoNumero = std::string(static_cast<std::size_t>(CalcularTamMaximoNossoNumero(t.Carteira(), nn, "")), '0');
    }
    return;
  }
  nossoNumero = nn;
  digito = nn.empty() ? "0" : CalcularDigitoVerificador(t);
}

// Joins agency, carteira, title number, account and a closing zero. Only agency and account are
// padded here, so carteira and title number must already have their full 2 and 11 characters for
// the field to reach 25. Agency "123" becomes "0123"; a longer account keeps its last 7
// characters.
std::string TRUDaBancoBradesco::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') + t.Carteira() +
         t.NossoNumero() + PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
}

// The 2 asks for two decimal places, which suits the record: MontarRegistroTransacao400 scales the
// result by 100, so a fine of 2.00 percent is written as "0200".
rtl::Decimal TRUDaBancoBradesco::ConverterMultaEmPercentual(const TRUDaTitulo& t) const { return PercentualMultaSobreValor(t, 2); }

void TRUDaBancoBradesco::LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view linha) {
  // Record 4 carries the PIX data of the title before it.
  if (tipo != '4' || t == nullptr) return;
  // The two fields adjoin: the location takes columns 29 to 105 and the transaction id columns 106
  // to 140. Both are trimmed, so a field of blanks counts as empty below.
  const std::string url = Trim(Col(linha, 29, 77));
  const std::string txid = Trim(Col(linha, 106, 35));
  // A type-4 record without PIX data leaves the title without a QR code instead of
  // refusing the whole return.
  if (url.empty() || txid.empty()) return;
  // What reaches a printed payment code must be a location and a transaction id, not
  // whatever the file holds there.
  for (const std::string& erro : {VerificarURLPIX(url), VerificarTxIdPIX(txid, 35, 1)})
    if (!erro.empty()) throw ERUDaBoletoException(erro);
  // Reached only when both checks returned an empty message, so a refused location or id throws
  // before the title's QR code is touched.
  t->QrCode().PIXQRCodeDinamico(url, txid, *t);
}

// --- CNAB 400 --------------------------------------------------------------------------

const std::string& TRUDaBancoBradesco::ContaRegistro400() {
  // Builds the 13 columns as 5 of agency, 7 of account and 1 of digit: agency 1234 with account
  // 56789 and digit 0 gives "0123400567890". An empty campos means nothing has been built yet. The
  // parts are compared as raw text, before the digits are extracted. The caller gets a reference
  // to the member, whose content changes when a later call finds another account.
  const TRUDaCedente& c = Cedente();
  TContaRegistro400& k = contaRegistro400_;
  if (k.campos.empty() || k.agencia != c.Agencia() || k.conta != c.Conta() || k.digito != c.ContaDigito) {
    k.agencia = c.Agencia();
    k.conta = c.Conta();
    k.digito = c.ContaDigito;
    k.campos = IntZero(StrToIntDef(Digits(c.Agencia()), 0), 5) + IntZero(StrToIntDef(Digits(c.Conta()), 0), 7) +
               PadLeft(Trim(c.ContaDigito), 1, '0');
  }
  return k.campos;
}

// Builds the line but does not append it; the caller must do so before the next record is built,
// or two lines would get the same number.
std::string TRUDaBancoBradesco::MontarRegistroTransacao400(TRUDaTitulo& t, const TStringList& remessa) {
  const TRUDaSacado& s = t.Sacado();
  std::string nn, dv;
  NossoNumeroEDigitoRemessa(nn, dv, t);
  std::string endereco;
  // The extra 3 is for the blanks between the four parts, so the appends below need no second
  // allocation.
  endereco.reserve(s.Logradouro.size() + s.Numero.size() + s.Complemento.size() + s.Bairro.size() + 3);
  endereco.append(s.Logradouro).append(1, ' ').append(s.Numero).append(1, ' ').append(s.Complemento).append(1, ' ')
      .append(s.Bairro);
  // A named string lets the choice further down yield a reference on both sides instead of copying
  // the message.
  static const std::string semMensagem;
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação do registro")(2, 20, '0', "Débito automático e zero")
   .IntZero(22, 3, StrToIntDef(Trim(t.Carteira()), 0), "Carteira")
   (25, 13, ContaRegistro400(), "Agência, conta e dígito da conta");
  // Columns 1 to 37 are set above and those from 315 on below; what lies between is left to this
  // shared helper, which gets its values ready formatted.
  CamposBradesco400(r, t,
                    {.seuNumero = t.SeuNumero,
                     .multa = MultaBradesco400(t, IntZero(ConverterMultaEmPercentual(t).scaled(2), 4)),
                     .nossoNumero = nn,
                     .digito = dv,
                     .emissao = CodigoCarteiraEnvio(t),
                     .ocorrencia = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo),
                     .especie = PadRight(DefineEspecieDoc(t), 2),
                     .instrucoes = InstrucoesProtestoBaixa(t),
                     .tipoPagador = CodigoTipoPessoaSacado(t),
                     .endereco = endereco});
  // Only the first message fits in this record; MontaInstrucoesCNAB400 takes over from the second.
  // The number is the count of lines before this one plus 1, so a title after a lone header gets
  // 000002.
  r.PadRight(315, 12, s.Mensagem, "Primeira mensagem")
   .PadRight(327, 8, Digits(s.CEP), "CEP")
   .PadRight(335, 60, t.Mensagem.empty() ? semMensagem : t.Mensagem[0], "Segunda mensagem")
   .IntZero(395, 6, static_cast<std::int64_t>(remessa.size()) + 1, "Sequencial");
  std::size_t largura = 400;
  // An NF-e key has 44 digits, so it fills columns 401 to 444 and the line must grow with it. Only
  // the first NF-e of the list is written.
  if (!t.ListaDadosNFe().Empty()) {
    r(401, 44, t.ListaDadosNFe()[0].ChaveNFe, "Chave da NF-e");
    largura = 444;
  }
  // The record is moved from here, so r must not be used afterwards.
  std::string registro = std::move(r).Texto(largura);
  registro = MaiusculasDoRegistro(std::move(registro));
  return registro;
}

// Returns an empty string when the title has no second message, which tells the caller to append
// nothing. nRegistro is the number of lines already in the list, with the type-1 line included:
// for 2 lines this record gets 000003.
std::string TRUDaBancoBradesco::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  if (t.Mensagem.size() <= 1) return {};
  const TRUDaCedente& c = Cedente();
  static const std::string semMensagem;
  auto linha = [&](std::size_t i) -> const std::string& { return i < t.Mensagem.size() ? t.Mensagem[i] : semMensagem; };
  std::string nn, dv;
  NossoNumeroEDigitoRemessa(nn, dv, t);
  TRegistroCNAB r("mensagens tipo 2", &t);
  // Amounts are whole cents without a separator: a second discount of 12.34 is written as
  // 0000000001234. The tail from column 367 on names the title again by carteira, agency, account
  // and number, with the same number and digit as in the type-1 line.
  r(1, 1, "2", "Identificação do registro")
   .PadRight(2, 80, linha(1), "Mensagem 1").PadRight(82, 80, linha(2), "Mensagem 2")
   .PadRight(162, 80, linha(3), "Mensagem 3").PadRight(242, 80, linha(4), "Mensagem 4")
   (322, 6, DataOuZeros(ad.DataDesconto2, "ddmmyy"), "Data do desconto 2")
   .IntZero(328, 13, ad.ValorDesconto2.scaled(2, rtl::Rounding::HalfEven), "Valor do desconto 2")
   (341, 6, DataOuZeros(ad.DataDesconto3, "ddmmyy"), "Data do desconto 3")
   .IntZero(347, 13, ad.ValorDesconto3.scaled(2, rtl::Rounding::HalfEven), "Valor do desconto 3")(360, 7, ' ', "Brancos")
   .IntZero(367, 3, StrToIntDef(Trim(t.Carteira()), 0), "Carteira")
   .IntZero(370, 5, StrToIntDef(Digits(c.Agencia()), 0), "Agência")
   .IntZero(375, 7, StrToIntDef(Digits(c.Conta()), 0), "Conta")(382, 1, c.ContaDigito, "Dígito da conta")
   (383, 11, nn, "Nosso número")(394, 1, dv, "Dígito do nosso número")
   .IntZero(395, 6, nRegistro + 1, "Sequencial");
  std::string registro = std::move(r).Texto(400);
  registro = MaiusculasDoRegistro(std::move(registro));
  return registro;
}

void TRUDaBancoBradesco::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  // The argument is built before push_back changes the list, so the record is numbered from the
  // old size. The next call sees the new size, and the order type 1, 2, 7 gives consecutive
  // numbers whether or not type 2 is written.
  remessa.push_back(MontarRegistroTransacao400(t, remessa));
  std::string tipo2 = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  if (!tipo2.empty()) remessa.push_back(std::move(tipo2));
  const TRUDaSacadoAvalista& g = std::as_const(t.Sacado()).SacadoAvalista();
  // A title without a guarantor name ends here, with one or two lines.
  if (g.NomeAvalista.empty()) return;
  const TRUDaCedente& c = Cedente();
  std::string nn, dv;
  // Asked for again with the same title, so the type-7 line carries the same number and digit as
  // the lines before it.
  NossoNumeroEDigitoRemessa(nn, dv, t);
  TRegistroCNAB r("avalista tipo 7", &t);
  r(1, 1, "7", "Identificação do registro")
   .PadRight(2, 45, Trim(g.Logradouro + " " + g.Numero + " " + g.Bairro), "Endereço do avalista")
   .PadRight(47, 8, Digits(g.CEP), "CEP do avalista", '0').PadRight(55, 20, g.Cidade, "Cidade do avalista")
   .PadRight(75, 2, g.UF, "UF do avalista")(77, 290, ' ', "Brancos")
   .PadLeft(367, 3, t.Carteira(), "Carteira", '0').PadLeft(370, 5, Digits(c.Agencia()), "Agência", '0')
   .PadLeft(375, 7, c.Conta(), "Conta", '0').PadLeft(382, 1, c.ContaDigito, "Dígito da conta")
   .PadLeft(383, 11, nn, "Nosso número", '0').PadLeft(394, 1, dv, "Dígito do nosso número")
   .IntZero(395, 6, static_cast<std::int64_t>(remessa.size()) + 1, "Sequencial");
  std::string registro = std::move(r).Texto(400);
  registro = MaiusculasDoRegistro(std::move(registro));
  remessa.push_back(std::move(registro));
}

// --- CNAB 240 --------------------------------------------------------------------------

std::string TRUDaBancoBradesco::GerarRegistroHeader240(int numeroRemessa) {
  // Clears the counters first, so that the segments of a new file start at 00001 and nothing is
  // carried over from a file generated earlier.
  ZerarContadoresRemessa();
  return TRUDaBancoClass::GerarRegistroHeader240(numeroRemessa);
}

// Returns the title's segments as one text, separated by CRLF and without a final one. It changes
// the batch counters, so it must run once per title and in file order; a second call for the same
// title would use up further numbers.
std::string TRUDaBancoBradesco::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  using TD = TRUDaTipoDesconto;
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  const std::string banco = IntZero(Numero, 3);
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  // Writes the common first 17 columns and takes the next sequence number, so it must be called
  // once per segment, in the order P, Q, R. A title with all three uses 00001 to 00003, and the
  // next one starts at 00004.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(++fpSequencialLote, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, movimento, "Movimento");
  };
  // Both the date and the number of days must be set; otherwise the protest code is "3" and its
  // term "00".
  const bool protesto = DaySerial(t.DataProtesto()) != 0 && t.DiasDeProtesto() > 0;
  // Counts only when the date is set and later than the due date, which keeps the term positive.
  // Due on 10 March with DataBaixa on 9 April, the term is "030"; otherwise the code is "2" and
  // the term "000".
  const bool baixa = DaySerial(t.DataBaixa) != 0 && t.DataBaixa > t.Vencimento();
  const std::string responsavel = CodigoResponEmissao();

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // Half-even rounding applies to the amounts: 10.125 becomes 1012 cents. Interest and discount
  // are written only when positive, and as zeros otherwise.
  p(18, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(23, 1, PadRight(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")(36, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (37, 1, " ", "Dígito agência/conta")(38, 3, PadLeft(t.Carteira(), 3, '0'), "Carteira")
   (41, 5, "00000", "Zeros")(46, 11, PadLeft(t.NossoNumero(), 11, '0'), "Nosso número")
   (57, 1, CalcularDigitoVerificador(t), "Dígito do nosso número")(58, 1, CodigoCaracTitulo(t), "Carteira")
   (59, 1, "1", "Cadastramento")(60, 1, "1", "Tipo de documento")(61, 1, responsavel, "Emissão do boleto")
   (62, 1, responsavel, "Distribuição do boleto")(63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")
   (86, 15, IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 15), "Valor do título")(101, 5, "00000", "Agência cobradora")
   (106, 1, "0", "Dígito da agência cobradora")(107, 2, PadRight(DefineEspecieDoc(t), 2), "Espécie")
   (109, 1, LetraAceiteAN(t), "Aceite")(110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")
   (118, 1, CodigoJurosMora(t), "Código de juros")(119, 8, DataJurosMora(t, "ddmmyyyy"), "Data de juros")
   (127, 15, t.ValorMoraJuros.isPositive() ? IntZero(t.ValorMoraJuros.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Juros")
   (142, 1, CodigoDescontoTitulo(t), "Código de desconto")(143, 8, DefineDataDesconto(t, "ddmmyyyy"), "Data do desconto")
   (151, 15, t.ValorDesconto.isPositive() ? IntZero(t.ValorDesconto.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Desconto")
   (166, 15, IntZero(t.ValorIOF.scaled(2, rtl::Rounding::HalfEven), 15), "IOF")(181, 15, IntZero(t.ValorAbatimento.scaled(2, rtl::Rounding::HalfEven), 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 25), "Uso da empresa")
   (221, 1, protesto ? CodigoTipoDiasProtesto(t) : "3", "Código de protesto")
   (222, 2, protesto ? PadLeft(std::to_string(t.DiasDeProtesto()), 2, '0') : "00", "Prazo de protesto")
   (224, 1, baixa ? "1" : "2", "Código de baixa")
   (225, 3, baixa ? PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataBaixa)), 3, '0') : "000",
    "Prazo de baixa")
   (228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Contrato")(240, 1, " ", "Branco");

  // Reduced to digits before it is split, so a hyphen cannot shift the parts: 12345-678 gives
  // "12345" for column 129 and "678" for column 134.
  const std::string cep = Digits(s.CEP);
  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  q(18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")(34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento + " " + s.Bairro, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 5, PadLeft(Copy(cep, 1, 5), 5, '0'), "CEP")
   (134, 3, PadRight(Right(cep, 3), 3), "Sufixo do CEP")(137, 15, PadRight(s.Cidade, 15), "Cidade")
   (152, 2, PadRight(s.UF, 2), "UF")(154, 1, "0", "Tipo de inscrição do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 3, "000", "Banco correspondente")
   (213, 20, Replicate(' ', 20), "Nosso número no correspondente")(233, 8, Replicate(' ', 8), "Brancos");

  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240);
  // Counts the lines returned, 2 for P and Q here and 1 more once R is written.
  QtdRegsLote += 2;
  // Segment R carries only discounts 2 and 3 and the fine, so it is left out when none of them is
  // set. The return comes before inicio is called for R, so no sequence number is skipped.
  if (ad.TipoDesconto2 == TD::tdNaoConcederDesconto && ad.TipoDesconto3 == TD::tdNaoConcederDesconto &&
      !t.PercentualMulta.isPositive())
    return texto;

  // Writes a group of 24 columns: type, 8 of date and 15 of value. Starting at 18 and 42, the two
  // groups end just before the fine at 66. An inactive discount still writes its type, with zeros
  // for date and value.
  auto desconto = [&](TRegistroCNAB& r, std::size_t pos, TD tipo, const rtl::Date& data, rtl::Decimal valor,
                      const char* nome) {
    const bool ativo = tipo != TD::tdNaoConcederDesconto;
    r(pos, 1, TipoDescontoToString(tipo), nome)
     (pos + 1, 8, ativo && DaySerial(data) > 0 ? FormatDate(data, "ddmmyyyy") : "00000000", nome)
     (pos + 9, 15, ativo && valor.isPositive() ? IntZero(valor.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), nome);
  };
  TRegistroCNAB rr("segmento R", &t);
  inicio(rr, "R");
  desconto(rr, 18, ad.TipoDesconto2, ad.DataDesconto2, ad.ValorDesconto2, "Desconto 2");
  desconto(rr, 42, ad.TipoDesconto3, ad.DataDesconto3, ad.ValorDesconto3, "Desconto 3");
  // The fine goes out as a percentage with two decimals, so 2.00 becomes 200 padded to 15 digits.
  rr(66, 1, CodigoMultaTitulo(t), "Código da multa")(67, 8, DataMultaTitulo(t, "ddmmyyyy"), "Data da multa")
   (75, 15, t.PercentualMulta.isPositive() ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 10, Replicate(' ', 10), "Informação ao pagador")(100, 28, Replicate(' ', 28), "Brancos")
   (128, 8, "00000000", "Data limite")(136, 4, Replicate(' ', 4), "Brancos")(140, 40, Replicate(' ', 40), "Brancos")
   (180, 20, Replicate(' ', 20), "Brancos")(200, 8, "00000000", "Zeros")(208, 3, "000", "Banco de débito")
   (211, 5, "00000", "Agência de débito")(216, 1, " ", "Dígito da agência")(217, 12, Replicate('0', 12), "Conta")
   (229, 1, " ", "Dígito da conta")(230, 1, " ", "Dígito agência/conta")(231, 1, "3", "Aviso de débito")
   (232, 9, Replicate(' ', 9), "Brancos");
  QtdRegsLote += 1;
  return texto + "\r\n" + rr.Texto(240);
}

void TRUDaBancoBradesco::ZerarContadoresRemessa() {
  // The base clears its own counters; the segment counter belongs to this class and has to be
  // cleared here as well.
  TRUDaBancoClass::ZerarContadoresRemessa();
  fpSequencialLote = 0;
}

}  // namespace boleto
