// Keeps the support library non-empty while it has no helpers of its own.
namespace vorsk_test_support_detail {
int anchor = 0;
}
