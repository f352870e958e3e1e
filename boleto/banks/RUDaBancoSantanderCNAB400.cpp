// Santander CNAB 400 header, detail and message records, trailer and return reading.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoSantander.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

// Same rounding as the helper in the 240 code, which has its own copy in an unnamed namespace; a
// change to one does not reach the other.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// The number of the record about to be added: lines already in the list plus one. It has to be
// taken before the push_back, and the list must hold only this remittance, one record per entry.
std::string seq(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }
// Null dates and dates before 2000 are sent as zeros: 31 December 1999 gives 000000, 5 March 2024
// gives 050324.
std::string desde2000(const rtl::Date& d) {
  return !d.isNull() && d >= rtl::Date{2000, 1, 1} ? FormatDate(d, "ddmmyy") : "000000";
}

// Plain printable text: accents removed and every other character outside printable
// ASCII (but CR, LF and backspace) replaced by one blank.
std::string textoSimples(const std::string& s) {
  // Accents go first so that an accented letter keeps its base letter instead of turning into a
  // blank below.
  const std::string semAcento = RemoveAccents(s);
  std::string r;
  for (std::size_t i = 0; i < semAcento.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(semAcento[i]);
    // A UTF-8 character takes several bytes but must fill one column. The loop skips its
    // continuation bytes, those of the form 10xxxxxx, so a three-byte sign leaves a single blank
    // and the later columns stay in place.
    if (c >= 0x80) {
      while (i + 1 < semAcento.size() && (static_cast<unsigned char>(semAcento[i + 1]) & 0xC0) == 0x80) ++i;
      r += ' ';
    } else if ((c >= 32 && c <= 126) || c == '\r' || c == '\n' || c == '\b') {
      r += static_cast<char>(c);
    } else {
      r += ' ';
    }
  }
  return r;
}

}  // namespace

// The remittance number is accepted for the common interface but not written, as this header has
// no column filled from it.
void TRUDaBancoSantander::GerarRegistroHeader400(int, TStringList& remessa) {
  // Must come before the titles, because each one adds its value to the total that the trailer
  // writes.
  ZerarContadoresRemessa();
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // The sequence number is fixed at 000001, while later records count the lines in the list; the
  // two agree only if the list is empty at this point.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadLeft(c.CodigoTransmissao, 20, '0'), "Código de transmissão")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, IntZero(Numero, 3), "Banco")(80, 15, PadRight("SANTANDER", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 16, Replicate('0', 16), "Zeros")
   (117, 275, Replicate(' ', 275), "Brancos")(392, 3, "000", "Versão")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Adds two records per title, the detail and its messages. After the header, the first title takes
// numbers 2 and 3, the second 4 and 5.
void TRUDaBancoSantander::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  // The wallet code becomes a number because it is compared below and written in one column; a
  // code that is not a digit becomes 0.
  const int w = static_cast<int>(StrToIntDef(DefineCodigoCarteira(t), 0));
  // Only wallet 5 names the collecting agency. Wallet 101 issued by the bank is coded 1 and
  // therefore sends zeros.
  const std::string cobradora = w == 5 ? PadLeft(Digits(c.Agencia()) + c.AgenciaDigito, 5, '0') : "00000";
  // Each call adds to the total, so generating the same title twice in one remittance counts it
  // twice in the trailer.
  FvTotalTitulos = FvTotalTitulos + t.ValorDocumento();
  const std::string dv = CalcularDigitoVerificador(t);
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  const std::string especie = DefineEspecieDoc(t);
  // Must run before the record is filled, since it may put 06 into an instruction that columns 157
  // to 160 read. With no first instruction and protest five days after the due date, the record
  // carries 06 at 157 and 05 at 392.
  const std::string diasProtesto = DefineCodigoProtesto(t);
  const std::string tipoCedente = c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "02" : "01";

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The number is cut to its last seven digits, so 000000123456 is sent as 0123456 with its check
  // digit beside it. Fine and amounts have two implied decimals: 2 per cent fills its four columns
  // as 0200.
  r(1, 1, "1", "Identificação")(2, 2, tipoCedente, "Tipo de inscrição")
   (4, 14, PadLeft(Trim(fiscal::DocumentoSemMascara(c.CNPJCPF())), 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(Trim(c.CodigoTransmissao), 20, '0'), "Código de transmissão")
   (38, 25, PadRight(t.SeuNumero, 25), "Controle do participante")
   (63, 7, PadLeft(Right(t.NossoNumero(), 7), 7, '0'), "Nosso número")(70, 1, dv, "Dígito do nosso número")
   (71, 6, desde2000(t.DataAbatimento), "Data do abatimento")(77, 1, " ", "Branco")
   (78, 1, t.PercentualMulta.isPositive() ? "4" : "0", "Código da multa")
   (79, 4, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4), "Percentual da multa")(83, 2, "00", "Moeda")
   (85, 13, Replicate('0', 13), "Valor em outra moeda")(98, 4, "    ", "Brancos")
   (102, 6, DataOuZeros(t.DataMulta, "ddmmyy"), "Data da multa")(108, 1, std::to_string(w), "Carteira")
   (109, 2, movimento, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Seu número")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "033", "Banco cobrador")(143, 5, cobradora, "Agência cobradora")(148, 2, PadLeft(Copy(especie, 1, 2), 2), "Espécie")
   (150, 1, "N", "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")(159, 2, PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Mora")(174, 6, desde2000(t.DataDesconto), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, CodigoTipoPessoaSacado(t), "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")(235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")(315, 12, PadRight(s.Bairro, 12), "Bairro")
   (327, 8, PadRight(Digits(s.CEP), 8), "CEP")(335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(s.Avalista(), 30), "Sacador/avalista")(382, 2, " I", "Complemento")
   (384, 1, Right(c.Conta(), 1), "Último dígito da conta")(385, 1, PadRight(Copy(c.ContaDigito, 1, 1), 1), "Dígito da conta")
   (386, 6, Replicate(' ', 6), "Brancos")(392, 2, diasProtesto, "Dias de protesto")(394, 1, " ", "Branco")
   (395, 6, seq(remessa), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));

  // Messages are cleaned before padding, so the 50 columns are counted on plain one-byte
  // characters. A missing message gives 50 blanks.
  auto linha = [&](std::size_t i) {
    return PadRight(textoSimples(i < t.Mensagem.size() ? t.Mensagem[i] : std::string()), 50);
  };
  // Written for each title, even one with no messages. The detail is already in the list, so the
  // sequence number taken here is one higher.
  TRegistroCNAB m("mensagens tipo 2", &t);
  // An empty account or account digit is sent as 0, so that the single columns at 384 and 385 are
  // filled.
  m(1, 1, "2", "Identificação")(2, 16, Replicate(' ', 16), "Brancos")
   (18, 20, PadLeft(c.CodigoTransmissao, 20, '0'), "Código de transmissão")(38, 10, Replicate(' ', 10), "Brancos")
   (48, 2, "01", "Mensagem 1")(50, 50, linha(0), "Mensagem 1")(100, 2, "02", "Mensagem 2")(102, 50, linha(1), "Mensagem 2")
   (152, 2, "02", "Mensagem 3")(154, 50, linha(2), "Mensagem 3")(204, 179, Replicate(' ', 179), "Brancos")
   (383, 1, "I", "Complemento")(384, 1, c.Conta().empty() ? "0" : Right(c.Conta(), 1), "Último dígito da conta")
   (385, 1, c.ContaDigito.empty() ? "0" : Copy(c.ContaDigito, 1, 1), "Dígito da conta")
   (386, 9, Replicate(' ', 9), "Brancos")(395, 6, seq(remessa), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(m.Texto(400)));
}

void TRUDaBancoSantander::GerarRegistroTrailler400(TStringList& remessa) {
  const std::string ultima = remessa.empty() ? std::string() : remessa.back();
  // Takes the sequence number of the last record and adds one for the trailer itself: with one
  // title the last record is 000003 and the quantity 4. There must already be a record in the list
  // to read from.
  const std::int64_t quantidade = StrToInt(Copy(ultima, 395, 6)) + 1;
  TRegistroCNAB r("trailer", nullptr);
  // The total is in cents, so titles of 100.00 and 50.50 are written as 0000000015050.
  r(1, 1, "9", "Identificação")(2, 6, IntZero(quantidade, 6), "Quantidade de registros")
   (8, 13, cents(FvTotalTitulos, 13), "Valor total")(21, 374, Replicate('0', 374), "Zeros")
   (395, 6, seq(remessa), "Sequencial");
  remessa.push_back(r.Texto(400));
}

void TRUDaBancoSantander::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // Accepts two bank numbers, unlike the 240 reader, which compares with Numero alone. A column
  // that is not a number becomes -1 and is refused.
  const auto banco = StrToIntDef(Col(h, 77, 3), -1);
  if (banco != 33 && banco != 353) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  // Agency, account and document are taken from the first detail line, not from the header. A
  // return with only a header uses an empty line in its place.
  const std::string_view d = retorno.size() > 1 ? retorno[1] : std::string_view();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(d, 18, 4));
  // The account is split in the file: eight digits at column 22 and its last one at 384. 01234567
  // and 8 are joined and padded to 00012345678.
  const std::string conta =
      PadLeft(Digits(Trim(Col(d, 22, 8))) + Col(d, 384, 1), static_cast<std::size_t>(TamanhoConta), '0');
  const std::string digitoConta = Col(d, 385, 1);
  const bool cpf = StrToIntDef(Col(d, 2, 2), 0) == 1;
  // The field has 14 columns from 4 and is aligned to the right, so the 11 digits of a CPF start
  // at 7.
  const std::string documento = cpf ? Col(d, 7, 11) : Col(d, 4, 14);
  // The header's single date serves as both credit date and file date. These fields are set before
  // the check below, so they have already changed if it raises.
  b.DataCreditoLanc = ParseDDMMYY(Col(h, 95, 6));
  b.DataArquivo = b.DataCreditoLanc;
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 392, 3), 0));
  ValidarDadosRetorno(agencia, conta, documento, false);
  // Only a return the component is told to read the assignor from replaces it.
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = cpf ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    try {
      c.SetCNPJCPF(documento);
    } catch (const ERUDaBoletoException&) {
      // an invalid document in the file leaves the assignor's as it was
    }
    c.SetAgencia(agencia);
    // No agency digit is read from this return, so a fixed 0 takes the place of the configured
    // one.
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = Trim(digitoConta);
    c.CodigoCedente = Col(h, 109, 9);
  }
}

void TRUDaBancoSantander::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  // Reads the seven digits directly instead of through DefineNossoNumeroRetorno, so the shared
  // number length is not changed here.
  t.SetNossoNumero(Col(l, 63, 7));
  t.SetCarteira(Col(l, 108, 1));
  // Has to be set before the reasons at the end, whose descriptions depend on it. A code that is
  // not a number is looked up as 0.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  t.NumeroDocumento = Col(l, 117, 10);
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.EspecieDoc = CodEspecieDocToTipo(static_cast<int>(StrToIntDef(Col(l, 174, 2), 0)));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  // Interest comes in two separate columns and the title has one field for it, so 1.50 and 0.25
  // are stored as 1.75.
  t.ValorMoraJuros = ValorCentavos(l, 202, 13) + ValorCentavos(l, 267, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  // Only an N means not accepted; any other character, a blank included, counts as accepted.
  t.Aceite = Col(l, 294, 1) == "N" ? TRUDaAceiteTitulo::atNao : TRUDaAceiteTitulo::atSim;
  // Zeros or blanks mean that the file gives no credit date, and the title keeps the one it had.
  if (StrToIntDef(Col(l, 296, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
  t.Sacado().NomeSacado = Col(l, 302, 36);
  // The reasons are read only when the number at column 135 is above zero. Up to three follow,
  // three characters each, at 137, 140 and 143.
  if (StrToIntDef(Col(l, 135, 2), 0) > 0) {
    for (std::size_t pos = 137; pos <= 143; pos += 3) {
      const std::string m = Col(l, pos, 3);
      // Only blanks are skipped, unlike in the 240 reader, so 000 is recorded as well. A reason
      // that is not a number keeps its text and is described as reason 0.
      if (m == "   ") continue;
      t.MotivoRejeicaoComando.push_back(m);
      t.DescricaoMotivoRejeicaoComando.push_back(
          CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
    }
  }
}

}  // namespace boleto
