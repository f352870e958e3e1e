/*
 * Implements the Banco Mercantil rules for boletos: the bank slip number with its check digit, the
 * barcode body and the 400-column remittance records. The 15-character number from
 * MontarNossoNumeroCompleto is the shared core, feeding the printed field, the barcode and the
 * detail record. A remittance is built by appending header, then details, then trailer to one
 * string list, whose size supplies the sequence numbers, so the calls must keep that order.
 */
#include "boleto/banks/RUDaBancoMercantil.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Turns an amount into a zero-filled count of cents. Half-even rounding sends ties to the even
// cent: 10.125 gives 1012, while 10.135 gives 1014.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
}  // namespace

TRUDaBancoMercantil::TRUDaBancoMercantil(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 389;
  Digito = 1;
  Nome = "Banco Mercantil";
  // These two widths back the fixed layout of the full number: agency 4 + modality 2 + portfolio 2
  // + number 6 + check digit 1 = 15. Changing either one also means revisiting the literal pads,
  // the Copy offsets and the record columns.
  TamanhoMaximoNossoNum = 6;
  TamanhoCarteira = 2;
}

// Falls back to "22" unless the configured value has exactly two characters after trimming,
// because the modality occupies two places in the number.
std::string TRUDaBancoMercantil::Modalidade() const {
  const std::string& m = Cedente().Modalidade;
  return Len(Trim(m)) == 2 ? m : "22";
}

// Works through the inherited Modulo object, which keeps state between calls: the settings and
// Documento must be assigned before Calcular, and DigitoFinal read only after it.
std::string TRUDaBancoMercantil::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorAtual = 2;
  Modulo.Documento = Cedente().Agencia() + Modalidade() + t.Carteira() + PadRight(t.NossoNumero(), 6, '0');
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoMercantil::MontarNossoNumeroCompleto(const TRUDaTitulo& t) {
  return PadRight(Cedente().Agencia(), 4, '0') + Modalidade() + t.Carteira() + PadRight(t.NossoNumero(), 6, '0') +
         CalcularDigitoVerificador(t);
}

std::string TRUDaBancoMercantil::MontarCampoNossoNumero(TRUDaTitulo& t) {
  // Copy counts from 1, so starting at 5 skips the four agency characters and keeps the other 11:
  // 2 + 2 + 6 + 1.
  return Copy(MontarNossoNumeroCompleto(t), 5, 11);
}

std::string TRUDaBancoMercantil::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.CodigoCedente;
}

std::string TRUDaBancoMercantil::MontarCodigoBarras(TRUDaTitulo& t) {
  // The body has 43 digits, one short of the standard 44 because the general check digit is still
  // absent: bank and currency 4, due factor 4, value 10, then a 25-digit free field of 15 + 9 + 1.
  // The last digit is 0 when the title has a discount and 2 otherwise.
  const std::string corpo = "3899" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                            MontarNossoNumeroCompleto(t) + PadRight(Cedente().CodigoCedente, 9, '0') +
                            (t.ValorDesconto.isPositive() ? "0" : "2");
  return CodigoBarrasComDigito(corpo);
}

// Mirrors the switch in GerarRegistroTransacao400, so a new code has to be added in both places.
// Code 1 has no case of its own and reaches toRemessaRegistrar through the default, as does any
// unlisted code.
TO TRUDaBancoMercantil::CodOcorrenciaToTipoRemessa(int codigo) {
  switch (codigo) {
    case 2: return TO::toRemessaBaixar;
    case 4: return TO::toRemessaConcederAbatimento;
    case 5: return TO::toRemessaCancelarAbatimento;
    case 6: return TO::toRemessaAlterarVencimento;
    case 8: return TO::toRemessaAlterarNumeroControle;
    case 9: return TO::toRemessaProtestar;
    case 18: return TO::toRemessaCancelarInstrucaoProtestoBaixa;
    case 19: return TO::toRemessaCancelarInstrucaoProtesto;
    case 31: return TO::toRemessaOutrasOcorrencias;
    default: return TO::toRemessaRegistrar;
  }
}

void TRUDaBancoMercantil::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each field gives its 1-based start column, width, content and label. A start equals the
  // previous start plus width, as in 382 + 8 = 390, and the last field ends at column 400.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 4, PadRight(Digits(c.Agencia()), 4), "Agência")(31, 15, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0'), "CNPJ/CPF")
   (46, 1, " ", "Branco")(47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, "389", "Banco")
   (80, 15, "BANCO MERCANTIL", "Nome do banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 281, Replicate(' ', 281), "Brancos")(382, 8, "01600   ", "Densidade")
   (390, 5, IntZero(numeroRemessa, 5), "Número da remessa")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoMercantil::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string oc;
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: oc = "02"; break;
    case TO::toRemessaConcederAbatimento: oc = "04"; break;
    case TO::toRemessaCancelarAbatimento: oc = "05"; break;
    case TO::toRemessaAlterarVencimento: oc = "06"; break;
    case TO::toRemessaAlterarNumeroControle: oc = "08"; break;
    case TO::toRemessaProtestar: oc = "09"; break;
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: oc = "18"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: oc = "19"; break;
    case TO::toRemessaOutrasOcorrencias: oc = "31"; break;
    // Occurrence types without a case above are sent as "01", a registration.
    default: oc = "01"; break;
  }
  const std::string pt = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  TRegistroCNAB r("detalhe tipo 1", &t);
  // The fine code and the percentage go together: a 2% fine gives "092" and 0000000000200, with
  // two implied decimals. The fine date is the day after the due date, or zeros when there is no
  // due date.
  r(1, 1, "1", "Identificação")(2, 3, t.PercentualMulta.isPositive() ? "092" : "000", "Multa")
   (5, 13, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 13), "Percentual de multa")
   (18, 6, t.Vencimento().isNull() ? "000000" : FormatDate(t.Vencimento().addDays(1), "ddmmyy"), "Data da multa")
   (24, 5, Replicate(' ', 5), "Brancos")(29, 9, PadLeft(c.CodigoCedente, 9, '0'), "Código do beneficiário")
   (38, 25, PadLeft(t.SeuNumero, 25, '0'), "Seu número")(63, 15, MontarNossoNumeroCompleto(t), "Nosso número")
   (78, 5, Replicate(' ', 5), "Brancos")(83, 15, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0'), "CNPJ/CPF")
   (98, 10, cents(t.ValorDocumento(), 10), "Valor")(108, 1, "1", "Carteira")(109, 2, oc, "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "389", "Banco")(143, 5, "00000", "Agência cobradora")(148, 2, "01", "Espécie")
   (150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "S" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, PadRight(t.Instrucao1, 2, '0'), "Instrução 1")(159, 2, PadRight(t.Instrucao2, 2, '0'), "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 26, Replicate('0', 26), "Zeros")
   (219, 2, pt, "Tipo de inscrição do pagador")(221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + s.Numero, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")
   // The postal code as digits: a stored hyphen would cut its last digit.
   (327, 8, PadRight(Digits(s.CEP), 8, '0'), "CEP")(335, 15, PadRight(s.Cidade, 15), "Cidade")
   (350, 2, PadRight(s.UF, 2), "UF")(352, 30, PadRight(s.Avalista(), 30), "Avalista")
   (382, 12, Replicate(' ', 12), "Brancos")(394, 1, "1", "Moeda")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // The sequence was computed from the list size before this push, so with only the header present
  // the first detail gets 000002. The list must therefore hold just this remittance, one entry per
  // record.
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoMercantil::GerarRegistroTrailler400(TStringList& remessa) {
  // Built without TRegistroCNAB, so the widths must add up by hand: 1 + 393 + 6 = 400. With a
  // header and two details already listed, its sequence is 000004.
  remessa.push_back("9" + Replicate(' ', 393) + IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6));
}

}  // namespace boleto
