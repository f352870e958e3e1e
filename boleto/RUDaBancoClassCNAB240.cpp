// Generic FEBRABAN CNAB 240 headers, trailers and return reader of the bank layouts.
#include <cmath>

#include "boleto/RUDaBancoClass.h"
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

// Fills the 14 account columns that both header records share. A code from CodigoCedenteHeader240
// is zero-padded to 14; without one, 12 account digits are followed by two hook values, which must
// be one character each to keep the later columns in place.
std::string campoConta(TRUDaBancoClass& b, TRUDaCedente& c) {
  std::string codigo = Trim(b.CodigoCedenteHeader240());
  if (!codigo.empty()) return PadLeft(codigo, 14, '0');
  return PadLeft(c.Conta(), 12, '0') + b.CampoDigitoConta240() + b.CampoDigitoAgenciaConta240();
}

// "dd/mm/yyyy" or "ddmmyyyy" texts; a null date for zeros or anything unreadable.
rtl::Date dataRetorno(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c != '/') d += c;
  return ParseDDMMYYYY(d);
}

}  // namespace

std::string TRUDaBancoClass::GerarRegistroHeader240(int numeroRemessa) {
  TRUDaCedente& c = Cedente();
  // An account digit of two or more characters also supplies a blank agency/account digit: "57"
  // gives "7". This changes the assignor itself, and has to come before campoConta collects the
  // digits.
  if (Len(c.ContaDigito) > 1 && Trim(c.DigitoVerificadorAgenciaConta).empty())
    c.DigitoVerificadorAgenciaConta = Right(c.ContaDigito, 1);
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string conta = campoConta(*this, c);

  // The pieces must add up to 240 columns: the account starts at 59, the assignor's name at 73,
  // the date at 144 and the file number at 158, where LerHeaderRetorno240 reads them back.
  std::string arquivo = banco + "0000" + "0" + Replicate(' ', 9) + CodigoTipoInscricaoCedente() +
                        PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0') + PadLeft(CampoConvenio240(20), 20, '0') +
                        PadLeft(Digits(c.Agencia()), 5, '0') + PadLeft(CampoDigitoAgencia240(), 1, '0') + conta +
                        PadRight(c.Nome, 30) + PadRight(Nome, 30) + Replicate(' ', 10) + "1" +
                        FormatDateTime(agora, "ddmmyyyy") + FormatDateTime(agora, "hhnnss") +
                        IntZero(numeroRemessa, 6) + IntZero(LayoutVersaoArquivo, 3) +
                        PadLeft(DensidadeGravacao, 5, '0') + PadRight(CampoReservadoHeader240(), 69);

  // The document takes 15 columns here against 14 in the file header, so the fields after it start
  // one column further right (account at 60).
  std::string lote = banco + "0001" + "1" + "R" + "01" + Replicate(' ', 2) + IntZero(LayoutVersaoLote, 3) + " " +
                     CodigoTipoInscricaoCedente() + PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0') +
                     PadLeft(CampoConvenio240(20), 20, '0') + PadLeft(c.Agencia(), 5, '0') +
                     PadLeft(CampoDigitoAgencia240(), 1, '0') + conta + PadRight(c.Nome, 30) + Replicate(' ', 40) +
                     Replicate(' ', 40) + IntZero(numeroRemessa, 8) + FormatDate(agora.date, "ddmmyyyy") +
                     "00000000" + Replicate(' ', 33);
  return arquivo + "\r\n" + lote;
}

// The generic layout writes no detail, so the title's item is empty. An override that counts its
// records in QtdRegsLote, QtdRegsCobranca and VlrRegsCobranca has them written by the trailer.
std::string TRUDaBancoClass::GerarRegistroTransacao240(TRUDaTitulo&) { return {}; }

std::string TRUDaBancoClass::GerarRegistroTrailler240(TStringList& remessa) {
  // The destructor clears the counters on every way out, an exception included, but only after the
  // returned text has been built from them.
  struct Zerar {
    TRUDaBancoClass& b;
    ~Zerar() { b.ZerarContadoresRemessa(); }
  } zerar{*this};
  // Without a count from the detail writer, three records per title are assumed. The list holds
  // the header item plus one per title, so two titles give 3 * 3 - 3 = 6; the batch trailer then
  // says 8 and the file trailer 10, each adding the headers and trailers it covers.
  if (QtdRegsLote == 0) QtdRegsLote = 3 * static_cast<int>(remessa.size()) - 3;
  const std::string banco = IntZero(Numero, 3);
  std::string lote = banco + "0001" + "5" + Replicate(' ', 9) + IntZero(QtdRegsLote + 2, 6) +
                     IntZero(QtdRegsCobranca, 6) + IntZero(VlrRegsCobranca.scaled(2, rtl::Rounding::HalfEven), 17) +
                     Replicate('0', 6) + Replicate('0', 17) + Replicate('0', 6) + Replicate('0', 17) +
                     Replicate('0', 6) + Replicate('0', 17) + Replicate(' ', 8) + Replicate(' ', 117);
  std::string arquivo = banco + "9999" + "9" + Replicate(' ', 9) + "000001" + IntZero(QtdRegsLote + 4, 6) +
                        Replicate('0', 6) + Replicate(' ', 205);
  return lote + "\r\n" + arquivo;
}

void TRUDaBancoClass::LerRetorno240(const TArquivoRetorno& retorno) {
  if (retorno.empty()) return;
  LerHeaderRetorno240(retorno);
  TRUDaBoleto& b = RUDaBoleto();
  // Cleared only after the header was accepted, so a file of another bank leaves the previous
  // titles in place.
  b.ListadeBoletos().Clear();
  TRUDaTitulo* titulo = nullptr;
  for (std::size_t i = 1; i + 1 < retorno.size(); ++i) {
    try {
      const std::string_view l = retorno[i];
      if (Col(l, 8, 1) != "3") continue;
      const std::string segmento = Col(l, 14, 1);
      if (segmento == "T") {
        // The title joins the list before its segment is read, so a refusal inside the segment
        // leaves it there partly filled.
        titulo = &b.CriarTituloNaLista();
        LerSegmentoTRetorno240(l, *titulo);
      } else if (titulo != nullptr) {
        LerSegmentoRetorno240(segmento, l, *titulo);
      }
    } catch (const ERUDaBoletoException& e) {
      throw ERUDaBoletoException(ErroNaLinha(e.what(), i));
    }
  }
}

void TRUDaBancoClass::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The -1 default keeps an unreadable bank code from matching a layout whose Numero is 0.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));

  const std::string nome = Trim(Col(h, 73, 30));
  const std::string cnpj = DefinerCnpjCPFRetorno240(h);
  const std::string convenio = Trim(Col(h, 33, 20));
  ValidarDadosRetorno("", "", cnpj);

  if (b.LeCedenteRetorno) {
    TRUDaCedente& c = Cedente();
    // The registration type goes first: it decides how the document is validated.
    c.TipoInscricao = Col(h, 18, 1) == "1" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    c.SetCNPJCPF(cnpj);
    c.Convenio = convenio;
    c.SetAgencia(Trim(Col(h, 53, 5)));
    c.AgenciaDigito = Trim(Col(h, 58, 1));
    // Mirrors campoConta: with a code, columns 59 to 72 are one field; without one, 59 to 70 are
    // the account and 71 its digit, and column 72 is not read.
    if (!Trim(CodigoCedenteHeader240()).empty()) {
      c.CodigoCedente = Trim(Col(h, 59, 14));
    } else {
      c.SetConta(Trim(Col(h, 59, 12)));
      c.ContaDigito = Trim(Col(h, 71, 1));
    }
  }
}

void TRUDaBancoClass::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // A negative width would turn into a huge size_t, hence the floor at zero.
  t.SetCarteira(Col(l, static_cast<std::size_t>(PosicaoCarteiraArquivo()),
                    static_cast<std::size_t>(std::max(TamanhoCarteira, 0))));
  t.SetNossoNumero(DefineNossoNumeroRetorno(l));
  switch (StrToInt(Col(l, 58, 1))) {
    case 1: t.CaracTitulo = TRUDaCaracTitulo::tcSimples; break;
    case 2: t.CaracTitulo = TRUDaCaracTitulo::tcVinculada; break;
    case 3: t.CaracTitulo = TRUDaCaracTitulo::tcCaucionada; break;
    case 4: t.CaracTitulo = TRUDaCaracTitulo::tcDescontada; break;
    case 5: t.CaracTitulo = TRUDaCaracTitulo::tcVendor; break;
    default: break;
  }
  t.NumeroDocumento = DefineNumeroDocumentoRetorno240(l);
  if (Col(l, 74, 8) != "00000000") t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.SeuNumero = DefineSeuNumeroRetorno240(l);
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // Runs last, so that an override finds the occurrence type and the other fields already set on
  // the title.
  DefineRejeicaoComplementoRetorno(l, t);
}

// Every segment after the T is read as its U (the generic layout sends no other).
void TRUDaBancoClass::LerSegmentoRetorno240(const std::string&, std::string_view l, TRUDaTitulo& t) {
  LerValoresSegmentoU(l, t, false, ValorCentavos);
  // The test looks at columns 138 to 145 even when a layout's DataOcorrenciaSegmentoU takes the
  // date from elsewhere; dataRetorno accepts the hook's text with or without slashes.
  if (Col(l, 138, 8) != "00000000") t.DataOcorrencia = dataRetorno(DataOcorrenciaSegmentoU(l));
  if (Col(l, 146, 8) != "00000000") t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
  DefineCanalLiquidacaoRetorno240(l, t);
}

}  // namespace boleto
