// Banestes CNAB 400 header, detail, trailer and return reading.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBanestes.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

// Scales to two implied decimals with half-even rounding, so 99.90 in 10 positions becomes
// 0000009990.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Gives the number of the record about to be added, so it must be evaluated before that record is
// pushed: with only the header in the list it returns 000002.
std::string seq(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }

// The account without its first character, followed by its digit, eleven digits.
std::string contaArquivo(const TRUDaCedente& c) {
  // Account "12345678" with digit "9" loses its leading 1, becomes "23456789" and is padded to
  // "00023456789". LerHeaderRetorno400 uses the same form to recognise the account in a return.
  return PadLeft(Digits(Copy(Trim(c.Conta()), 2, 11) + Trim(c.ContaDigito)), 11, '0');
}

}  // namespace

// Appends the header with the fixed sequence 000001, which agrees with the numbering of later
// records only if the list is empty at this point. The remittance number is not used in this
// layout.
void TRUDaBancoBanestes::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 11, contaArquivo(c), "Conta")(38, 9, Replicate(' ', 9), "Brancos")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "021", "Banco")(80, 8, "BANESTES", "Nome do banco")(88, 7, Replicate(' ', 7), "Brancos")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 294, Replicate(' ', 294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Builds one 400-position record per title and appends it last, so a title refused on the way
// leaves the list as it was.
void TRUDaBancoBanestes::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  std::string ag, es;
  // Who issues the slip decides the collecting agency and the document type together: "00501" with
  // "01" when the client prints it, "00000" with "21" when the bank does. Any other choice is
  // refused, because there is no pair for it.
  switch (c.ResponEmissao) {
    case TRUDaResponEmissao::tbCliEmite:
    case TRUDaResponEmissao::tbBancoNaoReemite: ag = "00501"; es = "01"; break;
    case TRUDaResponEmissao::tbBancoEmite:
    case TRUDaResponEmissao::tbBancoReemite: ag = "00000"; es = "21"; break;
    default:
      throw ERUDaBoletoException("Título " + Trim(t.NumeroDocumento) +
                                 ": emissão pré-impressa pelo banco não é aceita na remessa CNAB 400 do Banestes");
  }
  std::string in;
  // A protest date after the due date takes over all four instruction positions: due on the 10th
  // and protest on the 15th gives "P605". Without it the title's two instructions share the field,
  // each padded to two, so "1" and an empty one give "0100".
  if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento())
    in = "P6" + PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataProtesto())), 2, '0');
  else
    in = PadLeft(Trim(t.Instrucao1), 2, '0') + PadLeft(Trim(t.Instrucao2), 2, '0');
  const std::string pt = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  // The document is tested first, so a guarantor without one is sent as "0" whatever its person
  // type says.
  const std::string gt = g.CNPJCPF.empty() ? "0"
                         : g.Pessoa == TRUDaPessoa::pFisica ? "1"
                         : g.Pessoa == TRUDaPessoa::pJuridica ? "2"
                                                              : "9";
  // The test on the joined text also covers an empty message list, where reading the first element
  // would be out of bounds. The record has room for one message, so only the first is sent.
  const std::string ms = Trim(Join(t.Mensagem, "")).empty() ? std::string() : t.Mensagem[0];
  // Converting to a number removes leading zeros before the first digit is taken, so "01" and "11"
  // both give "1". A wallet that is not a number gives "0".
  const std::string carteira = std::to_string(StrToIntDef(Trim(t.Carteira()), 0)).substr(0, 1);
  // A discount date that is null or earlier than the year 2000 is sent as zeros.
  const std::string desconto =
      !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1} ? FormatDate(t.DataDesconto, "ddmmyy") : "000000";

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Each group gives the start, width, content and field name, and the positions have to follow on
  // without gaps up to 400. The nosso número at 63 joins eight digits and two check digits, and
  // the sequence is taken while this record is not yet in the list.
  r(1, 1, "1", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   // The bank's layout fills the document with zeros on the right.
   (4, 14, PadRight(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(18, 11, contaArquivo(c), "Conta")
   (29, 9, Replicate(' ', 9), "Brancos")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (63, 10, PadRight(Copy(t.NossoNumero(), 1, 8) + CalcularDigitoVerificador(t), 10, '0'), "Nosso número")
   (73, 1, t.PercentualMulta.isPositive() ? "1" : "0", "Multa")(74, 9, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 9), "Multa")
   (83, 6, Replicate(' ', 6), "Brancos")(89, 4, "0000", "Zeros")(93, 1, gt, "Tipo do avalista")
   (94, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")(108, 1, carteira, "Carteira")
   (109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 3, "000", "Zeros")
   (130, 10, cents(t.ValorDocumento(), 10), "Valor")(140, 3, "021", "Banco")(143, 5, ag, "Agência")
   (148, 2, es, "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")(157, 4, in, "Instruções")
   (161, 1, t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia ? "0" : "1", "Tipo de juros")
   (162, 12, cents(t.ValorMoraJuros, 12), "Juros")(174, 6, desconto, "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pt, "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")(235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(s.Logradouro + s.Numero, 40), "Endereço")(315, 12, PadRight(s.Bairro, 12), "Bairro")
   (327, 8, PadRight(s.CEP, 8), "CEP")(335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 40, PadRight(ms, 40), "Mensagem")(392, 2, "00", "Prazo")(394, 1, "0", "Moeda")(395, 6, seq(remessa), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoBanestes::GerarRegistroTrailler400(TStringList& remessa) {
  // One type character, 393 blanks and the six-digit sequence add up to the 400 positions.
  remessa.push_back("9" + Replicate(' ', 393) + seq(remessa));
}

// Checks that the return belongs to this bank and then either compares its assignor with the
// configured one or, when LeCedenteRetorno is set, copies it over. The first line is read without
// a test, so the caller must pass a file that is not empty.
void TRUDaBancoBanestes::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string conta = Trim(Col(h, 27, 11));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // The assignor's document is taken from the first detail, not from the header; a file with the
  // header alone is given an empty line in its place.
  const std::string_view d1 = retorno.size() > 1 ? retorno[1] : std::string_view();
  const bool cpf = StrToIntDef(Col(d1, 2, 2), 0) == 1;
  // The document field covers columns 4 to 17, and a CPF occupies its last 11 positions, starting
  // at 7.
  const std::string documento = Trim(cpf ? Col(d1, 7, 11) : Col(d1, 4, 14));
  if (!b.LeCedenteRetorno) {
    if (documento != fiscal::DocumentoSemMascara(c.CNPJCPF())) throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
    // The account as the remittance header writes it (without its first digit, followed by
    // the check digit) is the assignor's too.
    if (conta != Right(Digits(c.Conta()), Len(conta)) && conta != contaArquivo(c))
      throw ERUDaBoletoException("Agencia\\Conta do arquivo inválido");
  } else {
    // Only a return the component is told to read the assignor from replaces it.
    c.TipoInscricao = cpf ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    try {
      c.SetCNPJCPF(documento);
    } catch (const ERUDaBoletoException&) {
      // an invalid document in the file leaves the assignor's as it was
    }
    // Placed after the try block, so the account is replaced even when the document was rejected.
    c.SetConta(conta);
  }
}

// Fills one title from a detail line. The occurrence type is decoded ahead of the rejection codes
// because their descriptions depend on it.
void TRUDaBancoBanestes::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  // Reads five codes, at 319, 321, 323, 325 and 327. Blank ones are stored as "00" and get no
  // description, so the list of descriptions can be shorter than the list of codes and must not be
  // matched to it by index.
  for (std::size_t pos = 319; pos <= 327; pos += 2) {
    std::string m = Col(l, pos, 2);
    if (m == "  ") m = "00";
    t.MotivoRejeicaoComando.push_back(m);
    if (m != "00")
      t.DescricaoMotivoRejeicaoComando.push_back(
          CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  const std::string especie = Trim(Col(l, 174, 2));
  if (especie.empty()) {
    t.EspecieDoc = "99";
  } else {
    // Both numberings are accepted, since the remittance sends "01" or "21" depending on who
    // issues the slip; 1 and 21 therefore both mean "DM". Unlisted or unreadable codes become
    // "DV".
    switch (StrToIntDef(especie, -1)) {
      case 1: case 21: t.EspecieDoc = "DM"; break;
      case 2: case 22: t.EspecieDoc = "NP"; break;
      case 3: case 23: t.EspecieDoc = "NS"; break;
      case 4: case 24: t.EspecieDoc = "CS"; break;
      case 5: case 25: t.EspecieDoc = "RC"; break;
      case 10: case 30: t.EspecieDoc = "LC"; break;
      case 11: case 31: t.EspecieDoc = "DS"; break;
      default: t.EspecieDoc = "DV"; break;
    }
  }
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 156, 10));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorPago = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  // Needs the paid amount and the fee already read: 100.00 paid with a fee of 2.50 leaves 97.50
  // received.
  t.ValorRecebido = t.ValorPago - t.ValorDespesaCobranca;
  // Only the eight digits are taken; the remittance places the two check digits right after them.
  t.SetNossoNumero(Col(l, 63, 8));
  t.SetCarteira(Col(l, 108, 1));
  // Credit and write-off take the same date as the occurrence. When the field is zero or
  // unreadable as a number, both keep the value they had.
  if (StrToIntDef(Col(l, 111, 6), 0) != 0) {
    t.DataCredito = ParseDDMMYY(Col(l, 111, 6));
    t.DataBaixa = t.DataCredito;
  }
  t.CodigoLiquidacao = Col(l, 83, 2);
}

}  // namespace boleto
