#pragma once
// What the three service-invoice layouts share: the number and competence forms, the
// stamp, the provider's and the customer's texts with their fallbacks, the footer lines
// and the page set-up.
#include <string>

#include "platform/rtl/decimal.h"

#include "fiscal/impressao/RUDaNFSeXDANFSe.h"

namespace report {
class Report;
}

namespace fiscal::danfse {

std::string Moeda(rtl::Decimal v);  // "1.234,56"
// An item's figures as printed, computed for the print alone when the note has none:
// the total as quantity x unit value, the ISS as the item's rate on its own base.
rtl::Decimal TotalDoItem(const nfse::TItemServicoCollectionItem& it);
rtl::Decimal IssDoItem(const nfse::TItemServicoCollectionItem& it);
std::string ValorOu(const std::string& a, const std::string& b);
// Eleven zero-filled digits when numeric, as stored otherwise.
std::string NumeroOnze(const std::string& numero);
// `Competencia` in `formato`, empty when unset.
std::string Competencia(const nfse::TNFSe& n, const char* formato);
// "NFS-e CANCELADA", the homologation text, or empty.
std::string Carimbo(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n);
// The provider's address memo: street and number, complement; district, municipality,
// UF and CEP; phone and e-mail.
std::string EnderecoPrestador(const TPrestadorConfig& p);
// The customer's address: the printer's when the note has none, the country abroad.
std::string EnderecoTomador(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n);
std::string FoneTomador(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n);
std::string CepFormatado(const std::string& cep);
// CNPJ mask over 11 characters, CPF mask otherwise.
std::string CpfCnpjTomador(const std::string& cpfCnpj);
// "DATA E HORA DA IMPRESSÃO: ..." with the user; "Desenvolvido por ..." or empty.
std::string LinhaImpressao(const TRUDaNFSeXDANFSeRL& d);
std::string LinhaSistema(const TRUDaNFSeXDANFSeRL& d);
// Line breaks: the provider's sequence in the note's texts, ";" in the printer's.
std::string Quebras(const std::string& texto, const std::string& sequencia);
std::string PontoEVirgula(std::string texto);
// A4 portrait with the printer's margins and the report title of a note.
void Pagina(report::Report& r, const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n);

}  // namespace fiscal::danfse
